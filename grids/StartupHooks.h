#pragma once
// What start-up needs of the configurable grids: building the grid-definition
// cache and copying one style from the edition's configuration file.

// Fills the grid services of start-up; the program calls it before start-up runs.
void RegisterGridStartupServices();
