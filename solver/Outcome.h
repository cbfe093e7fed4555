// What a solver run answers about a position.
#pragma once

namespace plitar::solver {

// Undecided: the run reached its limits first; never a guess.
enum class Outcome { Won, Lost, Undecided };

}  // namespace plitar::solver
