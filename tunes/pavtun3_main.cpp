// SPDX-License-Identifier: MIT
// PAVTUN3: plays its tune on the PC speaker and ends.
#include "tunes/tune_main.h"

int main(int argc, char** argv) { return pav::TunePlayerMain(argc, argv, "PAVTUN3", pav::TuneThree()); }
