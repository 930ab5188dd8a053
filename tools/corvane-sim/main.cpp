#include "tools/corvane-sim/scenario.h"

#include <iostream>

int main(int argc, char** argv) {
    return corvanesim(argc, argv, std::cin, std::cout, std::cerr);
}
