-- Report catalogue. Root groups 1-6 and 107-109 carry the home-page page numbers, so each page
-- lists its group's reports. BuildType 1 runs the built-in analysis chosen by GridType (= the
-- report's ID); other reports run their SqlQuery, which the report window lower-cases, cuts at
-- its first "where", "group by" and "order by", and extends with the period (DateCode) and
-- query-field conditions; queries that rename columns read from a derived table so that
-- those conditions meet plain columns. SqlConType picks the query frame (-1 none). IsTip
-- marks reminders (with their root groups), TipDays their look-ahead. AnlyListEx holds the
-- purchase, sales, stock and partner analyses under the same ids.

INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (1, 0, 1, '采购报表', '', ',1', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (2, 0, 2, '销售报表', '', ',2', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (3, 0, 3, '库存报表', '', ',3', 0, 1, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (4, 0, 4, '财务报表', '', ',4', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (5, 0, 5, '往来报表', '', ',5', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (6, 0, 6, '资产报表', '', ',6', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (107, 0, 7, '经营分析', '', ',107', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (108, 0, 8, '会员与验光', '', ',108', 0, 1, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (109, 0, 9, '系统报表', '', ',109', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (51, 1, 1, '采购价格分析', '', ',1,51', 0, 0, 0, 51, 1, '', 0, '', '', 0, 0, 0, '采购价格分析.tab', '', 0, 0);
INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (52, 1, 2, '采购月报', '', ',1,52', 0, 0, 0, 52, 1, '', 5, '', '', 0, 0, 1, '采购月报.tab', '', 0, 0),
  (53, 1, 3, '采购环比分析', '', ',1,53', 0, 0, 0, 53, 1, '', 1, '', '', 0, 0, 1, '采购环比分析.tab', '', 0, 0),
  (310, 1, 4, '采购订单执行情况', '', ',1,310', 0, 0, 0, 310, 0, 'select code, ordertype, billdate, vender, clcode, clname, unit, amount, amountexec, amount - amountexec as amountwait from (select h.code as code, h.ordertype as ordertype, h.billdate as billdate, h.vender as vender, l.clcode as clcode, l.clname as clname, l.unit as unit, l.amount as amount, l.amountexec as amountexec from jxc_order h inner join jxc_ordercjb l on l.billcode = h.code and h.ordertype = 1 and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t order by billdate, code', 0, 'BillDate', '', 0, 0, 1, '采购订单执行情况.tab', '', 0, 0),
  (61, 2, 1, '销售价格分析', '', ',2,61', 0, 0, 0, 61, 1, '', 0, '', '', 0, 0, 0, '销售价格分析.tab', '', 0, 0),
  (62, 2, 2, '销售月报', '', ',2,62', 0, 0, 0, 62, 1, '', 5, '', '', 0, 0, 1, '销售月报.tab', '', 0, 0),
  (63, 2, 3, '销售环比分析', '', ',2,63', 0, 0, 0, 63, 1, '', 1, '', '', 0, 0, 1, '销售环比分析.tab', '', 0, 0),
  (202, 2, 4, '销售订单执行情况', '', ',2,202', 0, 0, 0, 202, 0, 'select code, ordertype, billdate, customer, clcode, clname, unit, amount, amountexec, amount - amountexec as amountwait from (select h.code as code, h.ordertype as ordertype, h.billdate as billdate, h.customer as customer, l.clcode as clcode, l.clname as clname, l.unit as unit, l.amount as amount, l.amountexec as amountexec from jxc_order h inner join jxc_ordercjb l on l.billcode = h.code and h.ordertype = 2 and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t order by billdate, code', 0, 'BillDate', '', 0, 0, 1, '销售订单执行情况.tab', '', 0, 0),
  (9406, 2, 5, '镜片销售统计', '', ',2,9406', 0, 0, 0, 9406, 0, 'select s.clcode as clcode, s.clname as clname, s.xhtype as xhtype, s.unit as unit, sum(-1 * s.iotype * s.amount) as amount, sum(s.sumpreal) as sump from v_cjsale s inner join pub_cjb g on g.code = s.clcode inner join pub_cjgroup c on c.id = g.groupid where c.code like ''02%'' group by s.clcode, s.clname, s.xhtype, s.unit order by s.clcode', 0, 's.BillDate', '', 0, 0, 1, '镜片销售统计.tab', '', 0, 0),
  (71, 3, 1, '库存结构分析', '', ',3,71', 0, 0, 0, 71, 1, '', 5, '', '', 0, 0, 1, '库存结构分析.tab', '', 0, 0),
  (72, 3, 2, '库存月报', '', ',3,72', 0, 0, 0, 72, 1, '', 5, '', '', 0, 0, 1, '库存月报.tab', '', 0, 0);
INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (73, 3, 3, '商品进销存汇总', '', ',3,73', 0, 0, 0, 73, 1, '', 0, '', '', 0, 0, 1, '商品进销存汇总.tab', '', 0, 0),
  (74, 3, 4, '分仓进销存汇总', '', ',3,74', 0, 0, 0, 74, 1, '', 0, '', '', 0, 1, 1, '分仓进销存汇总.tab', '', 0, 0),
  (75, 3, 5, '进销存汇总(简)', '', ',3,75', 0, 0, 0, 75, 1, '', 0, '', '', 0, 0, 1, '进销存汇总(简).tab', '', 0, 0),
  (76, 3, 6, '进销存汇总(基本单位)', '', ',3,76', 0, 0, 0, 76, 1, '', 0, '', '', 0, 0, 1, '进销存汇总(基本单位).tab', '', 0, 0),
  (420, 3, 7, '分类进销存明细', '', ',3,420', 0, 0, 0, 420, 1, '', 0, '', '', 0, 1, 1, '分类进销存明细.tab', '', 0, 0),
  (423, 3, 8, '类别进销存汇总', '', ',3,423', 0, 0, 0, 423, 1, '', 0, '', '', 0, 0, 1, '类别进销存汇总.tab', '', 0, 0),
  (405, 3, 9, '分仓商品明细账', '', ',3,405', 0, 0, 0, 405, 1, '', 0, '', '', 0, 0, 0, '分仓商品明细账.tab', '', 0, 0),
  (413, 3, 10, '商品明细账', '', ',3,413', 0, 0, 0, 413, 1, '', 0, '', '', 0, 0, 0, '商品明细账.tab', '', 0, 0),
  (415, 3, 11, '商品明细账(二)', '', ',3,415', 0, 0, 0, 415, 1, '', 0, '', '', 0, 0, 0, '商品明细账(二).tab', '', 0, 0),
  (315, 3, 12, '商品库存查询', '', ',3,315', 0, 0, 0, 315, 0, 'select k.ckname, k.clcode, g.name as clname, g.xhtype as xhtype, g.unit as unit, k.amount, k.downamount, k.upamount from pub_cjb g inner join jxc_ckcjb k on k.clcode = g.code order by k.clcode, k.ckname', -1, '', '', 0, 0, 1, '商品库存查询.tab', '', 0, 0);
INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (9407, 3, 13, '库存预警', '', ',3,9407', 0, 1, 0, 9407, 0, 'select g.code as clcode, g.name as clname, g.xhtype as xhtype, g.unit as unit, k.ckname, k.amount, k.downamount, k.upamount from pub_cjb g inner join jxc_ckcjb k on k.clcode = g.code where k.downamount > 0 and k.amount < k.downamount order by g.code', -1, '', '', 0, 0, 0, '库存预警.tab', '', 0, 0),
  (505, 4, 1, '现金银行收支', '', ',4,505', 0, 0, 0, 505, 1, '', 0, '', '', 0, 0, 1, '现金银行收支.tab', '', 0, 0),
  (81, 5, 1, '应收账龄分析', '', ',5,81', 0, 0, 0, 81, 1, '', 4, '', '', 0, 0, 0, '应收账龄分析.tab', '', 0, 0),
  (82, 5, 2, '应付账龄分析', '', ',5,82', 0, 0, 0, 82, 1, '', 4, '', '', 0, 0, 0, '应付账龄分析.tab', '', 0, 0),
  (83, 5, 3, '应收款汇总', '', ',5,83', 0, 0, 0, 83, 1, '', 0, '', '', 0, 0, 1, '应收款汇总.tab', '', 0, 0),
  (84, 5, 4, '应付款汇总', '', ',5,84', 0, 0, 0, 84, 1, '', 0, '', '', 0, 0, 1, '应付款汇总.tab', '', 0, 0),
  (210, 5, 5, '供应商往来(币种)', '', ',5,210', 0, 0, 0, 210, 1, 'select corpcode, vender, moneytype, sum(amount) as sumamount, sum(sumhk) as sumhk, sum(sumcessp) as sumcessp, sum(sumprice) as sumprice from (select h.customercode as corpcode, h.vender as vender, h.moneytype as moneytype, h.billdate as billdate, l.iotype * l.amount as amount, l.iotype * l.amount * l.originprice as sumhk, l.iotype * l.sumcess as sumcessp, l.iotype * l.sump as sumprice from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (31, 33, 35, 36) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by corpcode, vender, moneytype', 0, 'BillDate', '', 0, 0, 1, '供应商往来(币种).tab', '', 0, 0),
  (313, 5, 6, '客户往来(币种)', '', ',5,313', 0, 0, 0, 313, 1, 'select corpcode, customer, moneytype, sum(amount) as sumamount, sum(sumhk) as sumhk, sum(sumcessp) as sumcessp, sum(sumprice) as sumprice from (select h.customercode as corpcode, h.customer as customer, h.moneytype as moneytype, h.billdate as billdate, -1 * l.iotype * l.amount as amount, -1 * l.iotype * l.amount * l.originprice as sumhk, -1 * l.iotype * l.sumcess as sumcessp, -1 * l.iotype * l.sump as sumprice from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (41, 42, 44, 45, 46, 48) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by corpcode, customer, moneytype', 0, 'BillDate', '', 0, 0, 1, '客户往来(币种).tab', '', 0, 0),
  (64, 107, 1, '销售毛利月报', '', ',107,64', 0, 0, 0, 64, 1, '', 5, '', '', 0, 0, 1, '销售毛利月报.tab', '', 0, 0),
  (65, 107, 2, '购销对比分析', '', ',107,65', 0, 0, 0, 65, 1, '', 0, '', '', 0, 0, 1, '购销对比分析.tab', '', 0, 0);
INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (305, 107, 3, '营业员销售明细', '', ',107,305', 0, 0, 0, 305, 0, 'select empman, billdate, code, ordertype, ordercaption, customer, clcode, clname, unit, amount, sump from (select h.empman as empman, h.billdate as billdate, h.code as code, h.ordertype as ordertype, h.ordercaption as ordercaption, h.customer as customer, l.clcode as clcode, l.clname as clname, l.unit as unit, -1 * l.iotype * l.amount as amount, -1 * l.iotype * l.sump as sump, -1 * l.iotype * l.amount * l.costprice as sumcost from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (41, 42, 44, 46, 48) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t order by empman, billdate', 0, 'BillDate', '', 0, 1, 1, '营业员销售明细.tab', '', 0, 0),
  (306, 107, 4, '营业员销售汇总', '', ',107,306', 0, 0, 0, 306, 0, 'select empman, count(distinct code) as billcount, sum(amount) as amount, sum(sump) as sump from (select h.empman as empman, h.billdate as billdate, h.code as code, h.ordertype as ordertype, h.ordercaption as ordercaption, h.customer as customer, l.clcode as clcode, l.clname as clname, l.unit as unit, -1 * l.iotype * l.amount as amount, -1 * l.iotype * l.sump as sump, -1 * l.iotype * l.amount * l.costprice as sumcost from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (41, 42, 44, 46, 48) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by empman order by empman', 0, 'BillDate', '', 0, 0, 1, '营业员销售汇总.tab', '', 0, 0),
  (317, 107, 5, '验光师工作量', '', ',107,317', 0, 0, 0, 317, 0, 'select empman, count(*) as optcount from mem_optometry group by empman order by empman', 0, 'BillDate', '', 0, 0, 1, '验光师工作量.tab', '', 0, 0),
  (318, 107, 6, '营业员提成', '', ',107,318', 0, 0, 0, 318, 0, 'select empman, sum(sump) as sump, sum(sumcost) as sumcost, sum(sump) - sum(sumcost) as sumlr from (select h.empman as empman, h.billdate as billdate, h.code as code, h.ordertype as ordertype, h.ordercaption as ordercaption, h.customer as customer, l.clcode as clcode, l.clname as clname, l.unit as unit, -1 * l.iotype * l.amount as amount, -1 * l.iotype * l.sump as sump, -1 * l.iotype * l.amount * l.costprice as sumcost from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (41, 42, 44, 46, 48) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by empman order by empman', 0, 'BillDate', '', 0, 0, 1, '营业员提成.tab', '', 0, 0),
  (9401, 108, 1, '会员生日提醒', '', ',108,9401', 0, 1, 7, 9401, 0, 'select code, name, mobiletel, phone, birthday, memgrade from member order by code', 0, 'Birthday', '', 0, 0, 0, '会员生日提醒.tab', '', 0, 0),
  (9402, 108, 2, '验光复查提醒', '', ',108,9402', 0, 1, 30, 9402, 0, 'select code, billdate, memcode, memname, phone, empman, nextdate from v_mem_optometry order by nextdate', 0, 'NextDate', '', 0, 0, 0, '验光复查提醒.tab', '', 0, 0),
  (9403, 108, 3, '验光记录查询', '', ',108,9403', 0, 0, 0, 9403, 0, 'select * from v_mem_optometry order by billdate', 0, 'BillDate', '', 0, 0, 0, '验光记录查询.tab', '', 0, 0),
  (9404, 108, 4, '会员消费汇总', '', ',108,9404', 0, 0, 0, 9404, 0, 'select m.code as memcode, m.name as memname, count(*) as billcount, sum(h.totalprice) as totalprice from member m inner join jxc_iock h on h.objid = m.id where h.ordertype in (46, 48) and coalesce(h.flage, 0) > -1 group by m.code, m.name order by m.code', 0, 'h.BillDate', '', 0, 0, 1, '会员消费汇总.tab', '', 0, 0),
  (9405, 108, 5, '会员积分余额', '', ',108,9405', 0, 0, 0, 9405, 0, 'select code, name, mobiletel, memgrade, totalje, totaljf, totalxf, totalxfczk from member order by code', -1, '', '', 0, 0, 1, '会员积分余额.tab', '', 0, 0),
  (519, 109, 1, '用户活跃统计', '', ',109,519', 0, 0, 0, 519, 0, 'select loginusername, sum(flagl) as logincount, sum(flago) as opercount from sys_log group by loginusername order by loginusername', 1, 'OccurTime', '', 0, 0, 1, '用户活跃统计.tab', '', 0, 0);

INSERT INTO AnlyListEx (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (1, 0, 1, '采购分析', '', ',1', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (2, 0, 2, '销售分析', '', ',2', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (3, 0, 3, '仓库分析', '', ',3', 0, 1, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (5, 0, 5, '往来分析', '', ',5', 0, 0, 0, 0, 0, '', -1, '', '', 0, 0, 0, '', '', 0, 0),
  (51, 1, 1, '采购价格分析', '', ',1,51', 0, 0, 0, 51, 1, '', 0, '', '', 0, 0, 0, '采购价格分析.tab', '', 0, 0),
  (52, 1, 2, '采购月报', '', ',1,52', 0, 0, 0, 52, 1, '', 5, '', '', 0, 0, 1, '采购月报.tab', '', 0, 0),
  (53, 1, 3, '采购环比分析', '', ',1,53', 0, 0, 0, 53, 1, '', 1, '', '', 0, 0, 1, '采购环比分析.tab', '', 0, 0),
  (310, 1, 4, '采购订单执行情况', '', ',1,310', 0, 0, 0, 310, 0, 'select code, ordertype, billdate, vender, clcode, clname, unit, amount, amountexec, amount - amountexec as amountwait from (select h.code as code, h.ordertype as ordertype, h.billdate as billdate, h.vender as vender, l.clcode as clcode, l.clname as clname, l.unit as unit, l.amount as amount, l.amountexec as amountexec from jxc_order h inner join jxc_ordercjb l on l.billcode = h.code and h.ordertype = 1 and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t order by billdate, code', 0, 'BillDate', '', 0, 0, 1, '采购订单执行情况.tab', '', 0, 0),
  (61, 2, 1, '销售价格分析', '', ',2,61', 0, 0, 0, 61, 1, '', 0, '', '', 0, 0, 0, '销售价格分析.tab', '', 0, 0),
  (62, 2, 2, '销售月报', '', ',2,62', 0, 0, 0, 62, 1, '', 5, '', '', 0, 0, 1, '销售月报.tab', '', 0, 0);
INSERT INTO AnlyListEx (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (63, 2, 3, '销售环比分析', '', ',2,63', 0, 0, 0, 63, 1, '', 1, '', '', 0, 0, 1, '销售环比分析.tab', '', 0, 0),
  (202, 2, 4, '销售订单执行情况', '', ',2,202', 0, 0, 0, 202, 0, 'select code, ordertype, billdate, customer, clcode, clname, unit, amount, amountexec, amount - amountexec as amountwait from (select h.code as code, h.ordertype as ordertype, h.billdate as billdate, h.customer as customer, l.clcode as clcode, l.clname as clname, l.unit as unit, l.amount as amount, l.amountexec as amountexec from jxc_order h inner join jxc_ordercjb l on l.billcode = h.code and h.ordertype = 2 and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t order by billdate, code', 0, 'BillDate', '', 0, 0, 1, '销售订单执行情况.tab', '', 0, 0),
  (9406, 2, 5, '镜片销售统计', '', ',2,9406', 0, 0, 0, 9406, 0, 'select s.clcode as clcode, s.clname as clname, s.xhtype as xhtype, s.unit as unit, sum(-1 * s.iotype * s.amount) as amount, sum(s.sumpreal) as sump from v_cjsale s inner join pub_cjb g on g.code = s.clcode inner join pub_cjgroup c on c.id = g.groupid where c.code like ''02%'' group by s.clcode, s.clname, s.xhtype, s.unit order by s.clcode', 0, 's.BillDate', '', 0, 0, 1, '镜片销售统计.tab', '', 0, 0),
  (71, 3, 1, '库存结构分析', '', ',3,71', 0, 0, 0, 71, 1, '', 5, '', '', 0, 0, 1, '库存结构分析.tab', '', 0, 0),
  (72, 3, 2, '库存月报', '', ',3,72', 0, 0, 0, 72, 1, '', 5, '', '', 0, 0, 1, '库存月报.tab', '', 0, 0),
  (73, 3, 3, '商品进销存汇总', '', ',3,73', 0, 0, 0, 73, 1, '', 0, '', '', 0, 0, 1, '商品进销存汇总.tab', '', 0, 0),
  (74, 3, 4, '分仓进销存汇总', '', ',3,74', 0, 0, 0, 74, 1, '', 0, '', '', 0, 1, 1, '分仓进销存汇总.tab', '', 0, 0),
  (75, 3, 5, '进销存汇总(简)', '', ',3,75', 0, 0, 0, 75, 1, '', 0, '', '', 0, 0, 1, '进销存汇总(简).tab', '', 0, 0),
  (76, 3, 6, '进销存汇总(基本单位)', '', ',3,76', 0, 0, 0, 76, 1, '', 0, '', '', 0, 0, 1, '进销存汇总(基本单位).tab', '', 0, 0),
  (420, 3, 7, '分类进销存明细', '', ',3,420', 0, 0, 0, 420, 1, '', 0, '', '', 0, 1, 1, '分类进销存明细.tab', '', 0, 0);
INSERT INTO AnlyListEx (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (423, 3, 8, '类别进销存汇总', '', ',3,423', 0, 0, 0, 423, 1, '', 0, '', '', 0, 0, 1, '类别进销存汇总.tab', '', 0, 0),
  (405, 3, 9, '分仓商品明细账', '', ',3,405', 0, 0, 0, 405, 1, '', 0, '', '', 0, 0, 0, '分仓商品明细账.tab', '', 0, 0),
  (413, 3, 10, '商品明细账', '', ',3,413', 0, 0, 0, 413, 1, '', 0, '', '', 0, 0, 0, '商品明细账.tab', '', 0, 0),
  (415, 3, 11, '商品明细账(二)', '', ',3,415', 0, 0, 0, 415, 1, '', 0, '', '', 0, 0, 0, '商品明细账(二).tab', '', 0, 0),
  (315, 3, 12, '商品库存查询', '', ',3,315', 0, 0, 0, 315, 0, 'select k.ckname, k.clcode, g.name as clname, g.xhtype as xhtype, g.unit as unit, k.amount, k.downamount, k.upamount from pub_cjb g inner join jxc_ckcjb k on k.clcode = g.code order by k.clcode, k.ckname', -1, '', '', 0, 0, 1, '商品库存查询.tab', '', 0, 0),
  (9407, 3, 13, '库存预警', '', ',3,9407', 0, 1, 0, 9407, 0, 'select g.code as clcode, g.name as clname, g.xhtype as xhtype, g.unit as unit, k.ckname, k.amount, k.downamount, k.upamount from pub_cjb g inner join jxc_ckcjb k on k.clcode = g.code where k.downamount > 0 and k.amount < k.downamount order by g.code', -1, '', '', 0, 0, 0, '库存预警.tab', '', 0, 0),
  (81, 5, 1, '应收账龄分析', '', ',5,81', 0, 0, 0, 81, 1, '', 4, '', '', 0, 0, 0, '应收账龄分析.tab', '', 0, 0),
  (82, 5, 2, '应付账龄分析', '', ',5,82', 0, 0, 0, 82, 1, '', 4, '', '', 0, 0, 0, '应付账龄分析.tab', '', 0, 0),
  (83, 5, 3, '应收款汇总', '', ',5,83', 0, 0, 0, 83, 1, '', 0, '', '', 0, 0, 1, '应收款汇总.tab', '', 0, 0),
  (84, 5, 4, '应付款汇总', '', ',5,84', 0, 0, 0, 84, 1, '', 0, '', '', 0, 0, 1, '应付款汇总.tab', '', 0, 0);
INSERT INTO AnlyListEx (ID, ParentID, OrderNo, Name, Code, RelKey, IsHide, IsTip, TipDays, GridType, BuildType, SqlQuery, SqlConType, DateCode, GroupCode, ChartType, ShowXJ, ShowZJ, RptFileName, TblName, tblType, ShowPhoto) VALUES
  (210, 5, 5, '供应商往来(币种)', '', ',5,210', 0, 0, 0, 210, 1, 'select corpcode, vender, moneytype, sum(amount) as sumamount, sum(sumhk) as sumhk, sum(sumcessp) as sumcessp, sum(sumprice) as sumprice from (select h.customercode as corpcode, h.vender as vender, h.moneytype as moneytype, h.billdate as billdate, l.iotype * l.amount as amount, l.iotype * l.amount * l.originprice as sumhk, l.iotype * l.sumcess as sumcessp, l.iotype * l.sump as sumprice from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (31, 33, 35, 36) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by corpcode, vender, moneytype', 0, 'BillDate', '', 0, 0, 1, '供应商往来(币种).tab', '', 0, 0),
  (313, 5, 6, '客户往来(币种)', '', ',5,313', 0, 0, 0, 313, 1, 'select corpcode, customer, moneytype, sum(amount) as sumamount, sum(sumhk) as sumhk, sum(sumcessp) as sumcessp, sum(sumprice) as sumprice from (select h.customercode as corpcode, h.customer as customer, h.moneytype as moneytype, h.billdate as billdate, -1 * l.iotype * l.amount as amount, -1 * l.iotype * l.amount * l.originprice as sumhk, -1 * l.iotype * l.sumcess as sumcessp, -1 * l.iotype * l.sump as sumprice from jxc_iock h inner join jxc_iockcjb l on l.billcode = h.code and h.ordertype in (41, 42, 44, 45, 46, 48) and coalesce(h.flage, 0) > -1 and coalesce(l.editflag, 0) > -1) t group by corpcode, customer, moneytype', 0, 'BillDate', '', 0, 0, 1, '客户往来(币种).tab', '', 0, 0);
