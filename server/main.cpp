/*
 * Starts the server and passes its exit code back unchanged.
 */
#include "server/serverapp.h"

int main() {
    return runserver();
}
