-- Units and their factors to the base unit (a pair of lenses is two lenses). Contact-lens box
-- sizes differ per product and stay in the goods' auxiliary units.

INSERT INTO Sys_UnitTran (Name, BaseUnit, XS, OrderNo) VALUES
  ('副', '副', 1, 1),
  ('片', '片', 1, 2),
  ('对', '片', 2, 3),
  ('盒', '盒', 1, 4),
  ('瓶', '瓶', 1, 5),
  ('支', '支', 1, 6),
  ('个', '个', 1, 7),
  ('件', '件', 1, 8),
  ('次', '次', 1, 9);
