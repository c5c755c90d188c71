/*
 * Passes the command line to zama::run and exits with its status.
 */
#include "app.hpp"

int main(int argc, char** argv) {
    return zama::run(argc, argv);
}
