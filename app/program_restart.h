// Starting the program again once it has ended, for settings that take effect only at start-up.
#pragma once

#include <functional>

// Asks that the program start again, with the arguments and in the folder it was started
// with, once its run has ended in the orderly way; false withdraws the request.
void spRequestRestart(bool restart = true);
bool spIsRestartRequested();

// Runs run with argc and argv (the toolkit's entry, which may take its own arguments out of
// them) and answers its result. When a restart was asked for meanwhile, the process becomes
// the program again instead, started afresh from the program's own file (by the absolute path
// it had when this run began, so the process keeps its name) with the original arguments in
// the original folder: this answers only when that cannot be done.
int spRunRestartable(int argc, char** argv, const std::function<int(int&, char**)>& run);
