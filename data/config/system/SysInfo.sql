-- Merge mark of the edition's default configuration: 1, since the rows are already here.

INSERT INTO SysInfo (ValueF) VALUES
  (1);
