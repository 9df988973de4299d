#pragma once
// Everything the program wires together before the start-up runs: the
// services the main window and the login use, and the windows and routines
// of every subsystem, registered by name.

void RegisterProgram();
