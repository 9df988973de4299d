-- Currencies: the shop works in renminbi only.

INSERT INTO Sys_MoneyTran (Name, BaseUnit, XS, OrderNo) VALUES
  ('人民币', '人民币', 1, 1);
