-- Receipt, payment and refund kinds by number, as the head fields list them.
-- Bill printing joins a head to this table three times, so every kind a head
-- can hold needs its row.
INSERT INTO Pub_SFType (SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (0, '应收款', 0, '应付款', 0, '冲抵往来');
INSERT INTO Pub_SFType (SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (1, '预收款', 1, '预付款', 1, '退还货款');
INSERT INTO Pub_SFType (SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (2, '预收冲应收', 2, '预付冲应付', 2, '');
INSERT INTO Pub_SFType (SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES (3, '应收转预收', 3, '应付转预付', 3, '');
