// Runs a MIP solver on a model file, with its log passed through to standard
// error as it comes, and reads the solution it writes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "solving/solution.h"
#include "solving/solution_readers.h"
#include "solving/solver_process.h"

namespace gridlp::cli {

enum class Solver { Highs, Cbc, Glpk };

// The solver could not be started or failed without writing a solution.
class SolverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SolverRequest {
    Solver solver = Solver::Highs;
    std::string modelPath;
    std::string solutionPath;         // where the solver writes its file
    std::optional<double> timeLimit;  // seconds, handed to the solver
    // At SIGINT or SIGTERM, and at the deadline when one is given, the
    // solver is asked to stop and write what it has, then ended if it does
    // not (see solver_process.h).
    StopSchedule stop;
    // Starting solutions, one file per form; a solver that takes one gets it
    // (the HiGHS script its column values, CBC its solution file), GLPK none.
    std::string highsStartFile;
    std::string cbcStartFile;
};

struct SolverResult {
    SolverSolution solution;
    std::string solverName;  // "HiGHS (WebAssembly)", "CBC", ...
    StopCause stopCause = StopCause::None;  // why it was asked to stop, if it was
    bool startGiven = false; // the solver was handed a start file
};

// CBC and GLPK refuse the exact text, HiGHS reads both.
bool needsPortableDialect(Solver solver);

std::optional<Solver> solverFromName(const std::string& name);

// "" when the solver can be run, else why not ("cbc is not on PATH (Debian
// package coinor-cbc)"): checked before the model is written.
std::string solverMissing(Solver solver);

// Runs the solver and reads its solution file; the best bound comes from the
// log when the solver printed one. Throws SolverError (also when a signal
// or the deadline came before the solver started) or SolutionError.
SolverResult runSolver(const SolverRequest& request, const ModelColumns& columns);

// CBC 2.10 (Debian's 2.10.8) crashes with a segmentation fault when its
// time limit runs out while it preprocesses a model it was given a start
// for (a 30-node model takes it about 2 s there). Under a time limit shorter
// than this the start goes with "preprocess off", which it survives;
// without a start, or with a longer limit, CBC preprocesses as it would.
inline constexpr double kCbcPreprocessedStartSeconds = 60;
bool cbcStartNeedsNoPreprocessing(std::optional<double> timeLimit);

// The --tmlim of glpsol for a time limit: whole seconds, rounded up, at
// most the largest it takes (INT_MAX).
long glpkTimeLimit(double seconds);

// Where the HiGHS script and its node_modules are, for messages and tests.
std::string highsScriptPath();

}  // namespace gridlp::cli
