-- Company information entries; a new account set fills their contents. Each code becomes the
-- print parameter "l_" + lower-case code, so codes differ in more than letter case.

INSERT INTO Sys_Info (ID, Code, Name, Cont, IsOrg) VALUES
  (1, 'CorpName', '公司名称', NULL, 1),
  (2, 'CorpAddress', '地址', NULL, 1),
  (3, 'CorpTel', '电话', NULL, 1),
  (4, 'CorpFax', '传真', NULL, 1),
  (5, 'CorpPost', '邮编', NULL, 1),
  (6, 'CorpWebUrl', '网址', NULL, 1),
  (7, 'Mobile', '手机', NULL, 1),
  (8, 'LinkMan', '联系人', NULL, 1),
  (9, 'CorpBankName', '开户银行', NULL, 1),
  (10, 'CorpBankNumber', '银行帐号', NULL, 1);
