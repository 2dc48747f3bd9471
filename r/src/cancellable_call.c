#include "cancellable_call.h"

#include <pthread.h>
#include <stdatomic.h>
#include <time.h>

#include <R.h>
#include <Rinternals.h>

typedef struct {
    gridlp_r_job job;
    void* data;
    volatile int cancel;
    atomic_int finished;
    int status;
} running_job;

static void* run_job(void* argument) {
    running_job* running = argument;
    running->status = running->job(running->data, &running->cancel);
    atomic_store(&running->finished, 1);
    return NULL;
}

/* R_CheckUserInterrupt jumps out when Ctrl-C was pressed; R_ToplevelExec
 * catches the jump, so the job can be stopped and joined first. */
static void check_interrupt(void* unused) {
    (void)unused;
    R_CheckUserInterrupt();
}

int gridlp_r_run_cancellable(gridlp_r_job job, void* data, int* interrupted) {
    running_job running = {job, data, 0, 0, 0};
    pthread_t thread;
    if (pthread_create(&thread, NULL, run_job, &running) != 0)
        Rf_error("gridlp: cannot start a thread for the library's call");
    *interrupted = 0;
    /* A twentieth of a second: Ctrl-C is felt at once, the polling costs nothing. */
    const struct timespec pause = {0, 50 * 1000 * 1000};
    while (!atomic_load(&running.finished)) {
        nanosleep(&pause, NULL);
        if (!*interrupted && !R_ToplevelExec(check_interrupt, NULL)) {
            *interrupted = 1;
            running.cancel = 1;
        }
    }
    pthread_join(thread, NULL);
    return running.status;
}
