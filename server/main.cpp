// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/serverapp.h"

int main() {
    return runserver();
}
