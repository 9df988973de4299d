-- Database version of a new account set.

INSERT INTO Sys_DBInfo (DBVer) VALUES
  (13);
