/* A foreign host in plain C: reads a whitespace-separated square weight
 * matrix, hands it to buildLPFiles by address, and reports what the run left
 * in the library's globals. Usage: call_by_address MATRIX OUT.lp */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "gridlp/gridlp.h"

/* The caller owns the returned array and must free it. On NULL a message has already been printed
   and *n is unchanged. */
static double* readMatrix(const char* path, int* n) {
    FILE* in = fopen(path, "r");
    if (!in) {
        perror(path);
        return NULL;
    }
    size_t count = 0, capacity = 64;
    double* values = malloc(capacity * sizeof *values);
    double value;
    while (values && fscanf(in, "%lf", &value) == 1) {
        if (count == capacity) {
            /* A failed realloc leaves the old block allocated, so its result goes into a second
               pointer and the old block is freed here. The NULL left in values then marks the
               failure for the test after the loop. */
            double* grown = realloc(values, 2 * capacity * sizeof *values);
            if (!grown) {
                free(values);
                values = NULL;
                break;
            }
            values = grown;
            capacity *= 2;
        }
        values[count++] = value;
    }
    fclose(in);
    /* Rounding alone proves nothing, so the side is squared again: 9 numbers give 3 and pass,
       while 10 also round to 3 but fail because 9 is not 10. */
    const int side = (int)lround(sqrt((double)count));
    if (!values || (size_t)side * (size_t)side != count) {
        fprintf(stderr, "%s: expected a square matrix of numbers\n", path);
        free(values);
        return NULL;
    }
    *n = side;
    return values;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s MATRIX OUT.lp\n", argv[0]);
        return 2;
    }
    int n = 0;
    double* weights = readMatrix(argv[1], &n);
    if (!weights) return 2;

    /* Even scalars are passed by address, so each needs a variable. The stride equals n because
       the rows are packed without gaps. */
    int rowStride = n, cutMode = 0, off = 0, fillGrid = 0;
    char* fileName = argv[2];
    buildLPFiles(weights, NULL, &rowStride, &n, NULL, &cutMode, &off, &off, &off, &off, &off,
                 &fillGrid, &off, &fileName);
    free(weights);

    struct stat written;
    const long long size = stat(fileName, &written) == 0 ? (long long)written.st_size : -1;
    printf("nNodes %d\nnEdges %d\niMax %d\nedgeDensity %g\n%s: %lld bytes\n", nNodes, nEdges, iMax,
           (double)edgeDensity, fileName, size);
    return 0;
}
