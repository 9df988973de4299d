-- Database version of a new account set: the version this program upgrades to.

INSERT INTO Sys_DBInfo (DBVer) VALUES
  ({ACCOUNT_DB_VER});
