-- Columns a member payment import matches besides the payment's own fields: the
-- member's code and name, by which each row finds its member. Hidden in the
-- payment grid, which has no such fields.

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (300408, 3004, 'ObjCode', '会员编号', '会员编号', 1200, 8, 1, '', 1, 8, 0, 0, 0, 1),
  (300409, 3004, 'ObjName', '会员名称', '会员名称', 1200, 8, 1, '', 1, 9, 0, 0, 0, 1);

-- The group-name column by which an import with automatic grouping puts each
-- record into its group; hidden in the record grids.
INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (200190, 2001, 'GroupName', '分组名称', '分组名称', 1200, 8, 1, '', 1, 90, 0, 0, 0, 1),
  (300190, 3001, 'GroupName', '分组名称', '分组名称', 1200, 8, 1, '', 1, 90, 0, 0, 0, 1),
  (300290, 3002, 'GroupName', '分组名称', '分组名称', 1200, 8, 1, '', 1, 90, 0, 0, 0, 1),
  (700190, 7001, 'GroupName', '分组名称', '分组名称', 1200, 8, 1, '', 1, 90, 0, 0, 0, 1);
