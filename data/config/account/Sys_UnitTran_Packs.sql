-- Pack units of goods counted by the piece: a dozen and a gross.

INSERT INTO Sys_UnitTran (Name, BaseUnit, XS, OrderNo) VALUES
  ('打', '个', 12, 10),
  ('箩', '个', 144, 11);
