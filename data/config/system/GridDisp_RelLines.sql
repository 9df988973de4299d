-- The related-bill picker's line grid shows each line's quantity not yet carried out.

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (12009, 120, 'UnAmountExec', '未执行数量', '未执行数量', 1100, 5, 7, '0.00', 0, 9, 0, 0, 0, 1);
