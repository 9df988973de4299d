#pragma once
// Merges the edition's default configuration file (grid definitions, bill
// kinds, entry layouts) into the system database, once.
void DBSysInit();
