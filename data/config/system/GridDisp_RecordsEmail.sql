-- The e-mail column of the customer and member grids: the records window writes to the
-- addresses of the selected rows.

INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES
  (300119, 3001, 'Email', '电子邮件', '电子邮件', 1800, 8, 1, '', 0, 19, 0, 0, 0, 1),
  (300224, 3002, 'Email', '电子邮件', '电子邮件', 1800, 8, 1, '', 0, 24, 0, 0, 0, 1);
