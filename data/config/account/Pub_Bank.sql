-- Cash and bank accounts. "现金" is the account batch settlements write.

INSERT INTO Pub_Bank (ID, Code, Name, BankAccount, OrderNo) VALUES
  (1, '01', '现金', '', 1),
  (2, '02', '银行存款', '', 2),
  (3, '03', '微信收款', '', 3),
  (4, '04', '支付宝收款', '', 4);
