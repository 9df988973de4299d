-- Configuration version: 2 keeps the records windows' navigation indexes in DBTblList.

INSERT INTO SysVer (ValueF) VALUES
  (2);
