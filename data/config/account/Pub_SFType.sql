-- Receipt, payment and refund kinds, joined when a money bill prints.

INSERT INTO Pub_SFType (SKType, SKTypeEx, FKType, FKTypeEx, TKType, TKTypeEx) VALUES
  (0, '应收款', 0, '应付款', 0, '冲抵往来'),
  (1, '预收款', 1, '预付款', 1, '退还货款'),
  (2, '预收冲应收', 2, '预付冲应付', 2, ''),
  (3, '应收转预收', 3, '应付转预付', 3, '');
