-- Rows of the two-level types: payroll account sets with their salary items, banks that
-- pay salaries with the columns of their transfer files, and voucher memo texts by kind.

INSERT INTO GZ_ZTB (ID, Name, OrderNo) VALUES
  (1, '门店员工工资', 0),
  (2, '验光师工资', 1);

INSERT INTO GZ_ZTDetail (ID, ObjID, Code, Name, OrderNo, Width, Alignment, Format, DataType, TypeF) VALUES
  (1, 1, 'EmpCode', '员工编号', 1, 1005, 1, '', 8, 2),
  (2, 1, 'EmpMan', '姓名', 2, 1005, 1, '', 8, 2),
  (3, 1, 'Department', '部门', 3, 1005, 1, '', 8, 2),
  (4, 1, 'JBGZ', '基本工资', 4, 1005, 7, '0.00', 5, 0),
  (5, 1, 'TCGZ', '销售提成', 5, 1005, 7, '0.00', 5, 0),
  (6, 1, 'KQKK', '考勤扣款', 6, 1005, 7, '0.00', 5, 0),
  (7, 1, 'YFGZ', '应发工资', 7, 1005, 7, '0.00', 5, 1),
  (8, 1, 'GRSDS', '个人所得税', 8, 1005, 7, '0.00', 5, -1),
  (9, 1, 'SFGZ', '实发工资', 9, 1005, 7, '0.00', 5, 1),
  (10, 2, 'EmpCode', '员工编号', 1, 1005, 1, '', 8, 2),
  (11, 2, 'EmpMan', '姓名', 2, 1005, 1, '', 8, 2),
  (12, 2, 'JBGZ', '基本工资', 3, 1005, 7, '0.00', 5, 0),
  (13, 2, 'JXGZ', '绩效工资', 4, 1005, 7, '0.00', 5, 0),
  (14, 2, 'YFGZ', '应发工资', 5, 1005, 7, '0.00', 5, 1),
  (15, 2, 'SFGZ', '实发工资', 6, 1005, 7, '0.00', 5, 1);

INSERT INTO GZ_Bank (ID, Code, Name, BankAccount, FileFormat, OrderNo) VALUES
  (1, '01', '工商银行', '', 'xls', 0),
  (2, '02', '建设银行', '', 'txt', 1);

INSERT INTO GZ_BankDetail (ID, ObjID, Code, Name, Width, Format, OrderNo) VALUES
  (1, 1, 'GZBankNumber', '帐号', 19, '', 0),
  (2, 1, 'EmpMan', '户名', 10, '', 1),
  (3, 1, 'SFGZ', '金额', 12, '0.00', 2),
  (4, 2, 'GZBankNumber', '卡号', 19, '', 0),
  (5, 2, 'EmpMan', '姓名', 10, '', 1),
  (6, 2, 'IDCard', '身份证号', 18, '', 2),
  (7, 2, 'SFGZ', '金额', 12, '0.00', 3);

INSERT INTO CW_ZYGroup (ID, Code, Name, OrderNo) VALUES
  (1, '01', '收款', 0),
  (2, '02', '付款', 1),
  (3, '03', '转账', 2);

INSERT INTO CW_ZY (ID, ObjID, Code, Name, OrderNo) VALUES
  (1, 1, '0101', '收到货款', 0),
  (2, 1, '0102', '收到会员储值', 1),
  (3, 1, '0103', '收到其他收入', 2),
  (4, 2, '0201', '支付货款', 0),
  (5, 2, '0202', '支付房租', 1),
  (6, 2, '0203', '支付水电费', 2),
  (7, 2, '0204', '支付员工工资', 3),
  (8, 3, '0301', '提取现金', 0),
  (9, 3, '0302', '现金存入银行', 1),
  (10, 3, '0303', '结转本期损益', 2);
