-- Schema level of the system database.

INSERT INTO DBInfo (DBVer, DBSysVer) VALUES
  (1, 2);
