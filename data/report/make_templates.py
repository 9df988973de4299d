#!/usr/bin/env python3
"""Writes the print templates (.tab) of the edition into this folder.

Bill kinds come from config/system/OrderList.sql (RptFileName, ParentPath),
reports from config/system/AnlyList.sql, record kinds from the entry layouts
of config/system/DBTblList.sql. Run it again after those rows change:
    python3 data/report/make_templates.py
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(HERE, "..", "config", "system")

THIN, MEDIUM = 0, 1


class Sheet:
    def __init__(self, widths):
        self.widths = widths
        self.heights = []
        self.cells = {}
        self.merges = []
        self.layout = {"headerRows": 0, "detailRowsPerPage": 0, "footerRows": 0,
                       "preFooterRows": 0, "templateOption": True}
        self.landscape = False
        self.charts = []

    def row(self, height=24):
        self.heights.append(height)
        return len(self.heights)

    def cell(self, r, c, text="", **kw):
        d = self.cells.setdefault((r, c), {"r": r, "c": c})
        if text:
            d["text"] = text
        d.update(kw)
        return d

    def merge(self, r1, c1, r2, c2):
        if (r1, c1) != (r2, c2):
            self.merges.append([r1, c1, r2, c2])

    def box(self, r1, c1, r2, c2):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.cell(r, c, border=[THIN, THIN, THIN, THIN])

    def write(self, path):
        doc = {
            "format": "shop-report-template", "version": 1,
            "rows": len(self.heights), "cols": len(self.widths),
            "colWidths": self.widths, "rowHeights": self.heights,
            "font": {"name": "宋体", "size": 10.5},
            "page": {"paper": "A4", "landscape": self.landscape, "margins": [12, 12, 12, 12]},
            "layout": self.layout,
            "merges": self.merges,
            "cells": [self.cells[k] for k in sorted(self.cells)],
        }
        if self.charts:
            doc["charts"] = self.charts
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


def annotation_row(s, master_detail, code="", min_rows=0):
    """Row 1 carries the template's annotations only."""
    r = s.row(4)
    s.cell(r, 1, uv=1 if master_detail else 0, us=code) if code or master_detail else None
    if min_rows:
        s.cell(r, 2, uv=min_rows)
    if not code and not master_detail:
        s.cell(r, 1)
    return r


def title_rows(s, caption):
    """The shop's name (a parameter cell) over the bill's caption."""
    n = len(s.widths)
    r = s.row(30)
    s.cell(r, 1, us="l_corpname", h=2, size=14, bold=True, shrink=True)
    s.merge(r, 1, r, n)
    r = s.row(34)
    s.cell(r, 1, caption, h=2, size=18, bold=True, underline=True)
    s.merge(r, 1, r, n)


def label_groups(s):
    """Four runs of columns across the width: label, value, label, value."""
    n = len(s.widths)
    total = sum(s.widths)
    bounds, run = [], 0
    for c, w in enumerate(s.widths, 1):
        run += w
        if len(bounds) < 3 and run >= total * (0.16, 0.53, 0.65)[len(bounds)] and c < n:
            bounds.append(c)
    starts = [1] + [b + 1 for b in bounds]
    ends = bounds + [n]
    return list(zip(starts, ends))


def head_rows(s, pairs, size=None):
    """Label/value pairs, two to a row. A value is a text with "{Field}"
    references, or ("us", keys) for a parameter cell."""
    groups = label_groups(s)
    for i in range(0, len(pairs), 2):
        r = s.row(22)
        for j, (label, value) in enumerate(pairs[i:i + 2]):
            (l1, l2), (v1, v2) = groups[2 * j], groups[2 * j + 1]
            if j == 0 and len(pairs[i:i + 2]) == 1:
                v2 = groups[-1][1]
            kw = {"size": size} if size else {}
            s.cell(r, l1, label + "：", shrink=True, **kw)
            s.merge(r, l1, r, l2)
            if isinstance(value, tuple):
                s.cell(r, v1, us=value[1], shrink=True, **kw)
            else:
                s.cell(r, v1, value, shrink=True, **kw)
            s.merge(r, v1, r, v2)


def shop_contact_rows(s):
    """The shop's address and telephone under its name."""
    head_rows(s, [("地址", ("us", "l_corpaddress")), ("电话", ("us", "l_corptel"))], size=9)


def page_number_row(s):
    n = len(s.widths)
    r = s.row(20)
    s.cell(r, 1, '="第"&Page()&"页  共"& MaxPage()&"页"', h=2, size=9)
    s.merge(r, 1, r, n)
    s.layout["footerRows"] = 1


def lines_table(s, columns, totals):
    """Header row, one detail row, the total row. A column is (caption,
    field, format); texts too wide for their column shrink to fit it."""
    header = s.row(24)
    for c, (title, _, _) in enumerate(columns, 1):
        s.cell(header, c, title, h=2, bold=True, shrink=True)
    detail = s.row(22)
    for c, (_, field, fmt) in enumerate(columns, 1):
        kw = {"h": 3, "format": fmt} if fmt else {}
        s.cell(detail, c, "[" + field + "]", shrink=True, **kw)
    total = s.row(24)
    s.cell(total, 1, "合计", h=2, bold=True)
    s.merge(total, 1, total, 2)
    for c, (_, field, fmt) in enumerate(columns, 1):
        if field in totals:
            col = chr(64 + c)
            s.cell(total, c, "=Sum(%s%d:%s0)" % (col, detail, col), h=3, format=fmt or "0.00", bold=True,
                   shrink=True)
    s.box(header, 1, total, len(columns))
    for c in range(1, len(columns) + 1):
        s.cell(header, c, border=[THIN, MEDIUM, THIN, THIN])
    return header


# The price beside an amount is the one that gives it (with tax, to four
# decimals where it has them): quantity x 单价 = 金额 on every line.
PRICE = "0.00##"
GOODS_COLUMNS = [("序号", "_Row", ""), ("商品编号", "CLCode", ""), ("商品名称", "CLName", ""),
                 ("规格型号", "XHType", ""), ("单位", "Unit", ""), ("数量", "Amount", "0.##"),
                 ("单价", "Price", PRICE), ("金额", "SumP", "0.00"), ("备注", "Remark", "")]
GOODS_WIDTHS = [32, 86, 158, 100, 36, 52, 72, 86, 78]
MONEY_COLUMNS = [("序号", "_Row", ""), ("关联单号", "RelBillCode", ""), ("项目", "FeeName", ""),
                 ("单据金额", "RelTotalPrice", "0.00"), ("已收付", "YSFMoney", "0.00"),
                 ("未收付", "WSFMoney", "0.00"), ("本次金额", "BCSFMoney", "0.00"), ("备注", "Remark", "")]
MONEY_WIDTHS = [32, 150, 108, 84, 80, 80, 86, 80]
CERT_COLUMNS = [("序号", "_Row", ""), ("摘要", "CertMemo", ""), ("科目编码", "SubCode", ""),
                ("科目名称", "SubName", ""), ("借方金额", "DebitMoney", "0.00"), ("贷方金额", "CreditMoney", "0.00")]
CERT_WIDTHS = [32, 190, 90, 190, 100, 100]


def party_contact(prefix):
    """The party's contact from the print parameters ("c_" customer, "v_" vendor)."""
    return [("联系人", ("us", prefix + "linkman")),
            ("电话", ("us", prefix + ("phone" if prefix == "c_" else "corptel"))),
            ("手机", ("us", prefix + "mobiletel")), ("地址", ("us", prefix + "corpaddress"))]


def party_pairs(business, order_type, table):
    date = ("日期", "{BillDate}")
    code = ("单据编号", "{Code}")
    if table == "JXC_SFB" or table == "JXC_SQD":
        if business == 1:
            return [code, date, ("供应商", "{Vender}"), ("付款账户", "{OutAccount}"), ("经手人", "{EmpMan}"),
                    ("部门", "{OutDepartMent}")] + party_contact("v_")
        if business == 2:
            return [code, date, ("客户", "{Customer}"), ("收款账户", "{InAccount}"), ("经手人", "{EmpMan}"),
                    ("部门", "{InDepartMent}")] + party_contact("c_")
        return [code, date, ("经手人", "{EmpMan}"), ("收入账户", "{InAccount}"), ("支出账户", "{OutAccount}"),
                ("部门", "{InDepartMent}")]
    if order_type == 57:
        return [code, date, ("经手人", "{EmpMan}"), ("调出仓库", "{OutCK}"), ("调入仓库", "{InCK}"),
                ("部门", "{OutDepartMent}")]
    if business == 1:
        return [code, date, ("供应商", "{Vender}"), ("仓库", "{InCK}"), ("经手人", "{EmpMan}"),
                ("部门", "{InDepartMent}")] + party_contact("v_")
    if business == 2:
        return [code, date, ("客户", "{Customer}"), ("仓库", "{OutCK}"), ("经手人", "{EmpMan}"),
                ("部门", "{OutDepartMent}")] + party_contact("c_")
    return [code, date, ("仓库", "{InCK}{OutCK}"), ("部门", "{InDepartMent}{OutDepartMent}"), ("经手人", "{EmpMan}"),
            ("项目", "{ProjName}")]


def bill_template(caption, business, order_type, head, line, pairs=None):
    if line in ("JXC_SFDetail", "JXC_SQDetail", "SC_FYDetail"):
        columns, widths, totals = MONEY_COLUMNS, MONEY_WIDTHS, {"RelTotalPrice", "YSFMoney", "WSFMoney", "BCSFMoney"}
    elif line == "CW_CertDetail":
        columns, widths, totals = CERT_COLUMNS, CERT_WIDTHS, {"DebitMoney", "CreditMoney"}
    elif line == "SC_BOM":
        columns = [(t, {"CLCode": "Code", "CLName": "Name"}.get(f, f), fmt) for t, f, fmt in GOODS_COLUMNS]
        widths, totals = GOODS_WIDTHS, {"Amount", "SumP"}
    else:
        columns, widths, totals = GOODS_COLUMNS, GOODS_WIDTHS, {"Amount", "SumP"}
    s = Sheet(list(widths))
    annotation_row(s, True)
    title_rows(s, caption)
    shop_contact_rows(s)
    if pairs:
        head_rows(s, pairs)
    elif head:
        head_rows(s, party_pairs(business, order_type, head))
    if line:
        lines_table(s, columns, totals)
    n = len(widths)
    r = s.row(22)
    s.cell(r, 1, "备注：{Remark}", shrink=True)
    s.merge(r, 1, r, n)
    r = s.row(22)
    third = n // 3
    s.cell(r, 1, "制单：{BillMan}", shrink=True)
    s.merge(r, 1, r, third)
    s.cell(r, third + 1, "审核：{AuthMan}", shrink=True)
    s.merge(r, third + 1, r, 2 * third)
    s.cell(r, 2 * third + 1, '="打印时间："&Now()', h=3, shrink=True)
    s.merge(r, 2 * third + 1, r, n)
    page_number_row(s)
    # Head dates carry the time: show the date only.
    for d in s.cells.values():
        d["text"] = d.get("text", "").replace("{BillDate}", "{BillDate:date}")
        if not d["text"]:
            del d["text"]
    return s


def guest_bill_template(caption):
    """A front-desk guest bill: the room, the guest, the consumption and the money."""
    columns = [("序号", "_Row", ""), ("项目编号", "CLCode", ""), ("项目名称", "CLName", ""), ("数量", "Amount", "0.##"),
               ("单价", "Price", PRICE), ("金额", "SumP", "0.00"), ("备注", "Remark", "")]
    s = Sheet([34, 96, 200, 60, 80, 90, 140])
    annotation_row(s, True)
    title_rows(s, caption)
    head_rows(s, [("房号", "{Code}"), ("单号", "{BillCode}"), ("客人", "{Customer}"), ("到达时间", "{BeginDate}"),
                    ("原价金额", "{TotalSumHK}"), ("应收金额", "{TotalPrice}"), ("押金", "{YJMoney}"),
                    ("客人付款", "{BKZFMoney}"), ("找零", "{ZLMoney}")])
    lines_table(s, columns, {"Amount", "SumP"})
    r = s.row(22)
    s.cell(r, 1, "备注：{Remark}")
    s.merge(r, 1, r, 7)
    r = s.row(22)
    s.cell(r, 1, "收银：{BillMan}", shrink=True)
    s.merge(r, 1, r, 3)
    s.cell(r, 4, '="打印时间："&Now()', h=3, shrink=True)
    s.merge(r, 4, r, 7)
    page_number_row(s)
    return s


def grouped_template(caption, business):
    """Lines of several bills, one after another, each line naming its bill."""
    party = "[Vender]" if business == 1 else "[Customer]" if business == 2 else "[InCK][OutCK]"
    columns = [("单据编号", "BillCode", ""), ("日期", "BillDate", "date"), ("往来单位", party[1:-1], ""),
               ("商品名称", "CLName", ""), ("单位", "Unit", ""), ("数量", "Amount", "0.##"),
               ("单价", "Price", PRICE), ("金额", "SumP", "0.00")]
    s = Sheet([140, 76, 112, 128, 36, 50, 72, 86])
    annotation_row(s, False)
    title_rows(s, caption)
    header = lines_table(s, columns, {"Amount", "SumP"})
    s.cells[(header + 1, 3)]["text"] = party
    s.layout["headerRows"] = header
    page_number_row(s)
    return s


def grid_template(chart=None):
    """Data code 1000: the sheet is built from the caller's grid. A chart
    report's template also has its pie over the grid's label and value
    columns (named by their captions), printed below the rows."""
    s = Sheet([72])
    annotation_row(s, False, "1000")
    s.landscape = True
    if chart:
        title, label, value = chart
        first = s.row(24)
        for _ in range(13):
            s.row(24)
        s.charts.append({"range": [first, 1, first + 13, 1], "type": 0, "title": title, "label": label,
                         "value": value})
    return s


# The owner a record kind is entered under, named in its print: the owner
# is the main data, the record the detail (a prescription's view names its
# member itself, also when no member window opened it).
RECORD_OWNERS = {"3004": ("会员", "{Code}", "{Name}"), "3005": ("客户", "{Code}", "{Name}"),
                 "9001": ("会员", "[MemCode]", "[MemName]")}


def record_template(caption, fields, owner=None):
    """A record's fields, two to a row. The record is the detail record, so
    its fields print the same with and without an owner as main data."""
    s = Sheet([90, 160, 90, 160])
    annotation_row(s, True)
    title_rows(s, caption)
    r = s.row(22)
    for c, text, key in ((1, "地址：", "l_corpaddress"), (3, "电话：", "l_corptel")):
        s.cell(r, c, text, h=3, size=9, shrink=True)
        s.cell(r, c + 1, us=key, size=9, shrink=True)
    if owner:
        label, code, name = owner
        r = s.row(24)
        s.cell(r, 1, label + "编号", h=3, bold=True, shrink=True)
        s.cell(r, 2, code, shrink=True)
        s.cell(r, 3, label + "名称", h=3, bold=True, shrink=True)
        s.cell(r, 4, name, shrink=True)
        s.box(r, 1, r, 4)
    for i in range(0, len(fields), 2):
        r = s.row(24)
        for j, (title, code) in enumerate(fields[i:i + 2]):
            s.cell(r, 1 + 2 * j, title, h=3, bold=True, shrink=True)
            s.cell(r, 2 + 2 * j, "[" + code + "]", shrink=True)
        s.box(r, 1, r, 4)
    r = s.row(22)
    s.cell(r, 1, '="打印时间："&Now()', h=3, shrink=True)
    s.merge(r, 1, r, 4)
    page_number_row(s)
    return s


def sql_rows(path, table):
    text = open(path, encoding="utf-8").read()
    out = []
    for block in re.finditer(r"INSERT INTO %s \(([^)]*)\) VALUES\n(.*?);\n" % table, text, re.S):
        cols = [c.strip().strip('"') for c in block.group(1).split(",")]
        for line in block.group(2).splitlines():
            line = line.strip().rstrip(",")
            if not line.startswith("("):
                continue
            values = re.findall(r"'((?:[^']|'')*)'|(-?\d+(?:\.\d+)?)", line[1:-1])
            vals = [a.replace("''", "'") if a or not b else b for a, b in values]
            if len(vals) == len(cols):
                out.append(dict(zip(cols, vals)))
    return out


def base(name):
    return os.path.splitext(os.path.basename(name.replace("\\", "/")))[0]


def main():
    written = 0
    for row in sql_rows(os.path.join(CONFIG, "OrderList.sql"), "OrderList"):
        if not row["RptFileName"]:
            continue
        s = bill_template(row["Caption"], int(row["BusinessType"]), int(row["OrderType"]), row["TableName"],
                          row["TableProp"])
        s.write(os.path.join(HERE, row["ParentPath"], base(row["RptFileName"]) + ".tab"))
        written += 1
    desk = {}
    for row in sql_rows(os.path.join(CONFIG, "OrderListFrontDesk.sql"), "OrderList"):
        desk[os.path.join(HERE, row["ParentPath"], base(row["RptFileName"]) + ".tab")] = row
    for path in desk:
        guest_bill_template("宾客账单").write(path)
        written += 1
    dft_rows = []
    for row in sql_rows(os.path.join(CONFIG, "OrderList.sql"), "OrderList"):
        if row["TableName"] != "JXC_IOCK" or not row["RptFileName"] or row["ID"] != row["OrderType"]:
            continue
        name = base(row["RptFileName"]) + "(套打)"
        grouped_template(row["Caption"], int(row["BusinessType"])).write(
            os.path.join(HERE, row["ParentPath"], name + ".tab"))
        written += 1
        order_type = int(row["OrderType"])
        dft_rows.append("  (%d, %d, 2, '%s')" % (1000 + order_type, order_type, name))
    with open(os.path.join(CONFIG, "PrintTemplates.sql"), "w", encoding="utf-8") as f:
        f.write("-- The second template choice of the bill types whose bills the bill list prints\n"
                "-- together: lines of several bills in one list. Written by data/report/make_templates.py.\n\n")
        f.write("INSERT INTO OrderDftRpt (ID, ObjID, OrderNo, FileName) VALUES\n")
        f.write(",\n".join(dft_rows) + ";\n")
    reports = sql_rows(os.path.join(CONFIG, "AnlyList.sql"), "AnlyList")
    charts = sql_rows(os.path.join(CONFIG, "AnlyList_Charts.sql"), "AnlyList")
    captions = {}
    for col in sql_rows(os.path.join(CONFIG, "AnlyList_Charts.sql"), "GridDisp"):
        captions[(col["GridType"], col["Key"])] = col["Caption"]
    by_id = {r["ID"]: r for r in reports + charts}
    for row in reports + charts:
        if not row["RptFileName"]:
            continue
        top = row
        while top["ParentID"] != "0" and top["ParentID"] in by_id:
            top = by_id[top["ParentID"]]
        chart = None
        if row["ChartType"] != "0":
            chart = (row["Name"], captions.get((row["GridType"], "Name"), "Name"),
                     captions.get((row["GridType"], "SumCount"), "SumCount"))
        grid_template(chart).write(os.path.join(HERE, top["Name"], base(row["RptFileName"]) + ".tab"))
        written += 1
    layout_rows, dft_rows = [], []
    layouts, fields = [], []
    for name in ("DBTblList.sql", "DBTblList_Goods.sql", "DBTblList_BillAttachments.sql"):
        layouts += sql_rows(os.path.join(CONFIG, name), "DBTblList")
        fields += sql_rows(os.path.join(CONFIG, name), "DBTblField")
    for layout in layouts:
        own = [(f["Title"], f["Code"]) for f in sorted(fields, key=lambda f: (int(f["Row"]), int(f["Col"])))
               if f["ObjID"] == layout["ID"] and f["Code"]]
        if not own:
            continue
        # A layout's folder may also name where its files are kept: it stays.
        folder = layout["ParentPath"] or "档案"
        name = base(layout["RptFileName"]) or layout["Caption"]
        record_template(layout["Caption"], own, RECORD_OWNERS.get(layout["ID"])).write(
            os.path.join(HERE, folder, name + ".tab"))
        written += 1
        if not layout["RptFileName"]:
            layout_rows.append("UPDATE DBTblList SET RptFileName = '%s.tab', ParentPath = '%s' WHERE ID = %s;"
                               % (name, folder, layout["ID"]))
        if layout["ID"] != "9001":  # its row is in DBTblList.sql
            dft_rows.append("  (%d, %s, 1, '%s')" % (int(layout["ID"]) * 10 + 1, layout["ID"], name))
    # The goods is the main data, its components the lines.
    bom = bill_template("物料结构清单", 3, 0, "", "SC_BOM", [("商品编号", "{Code}"), ("商品名称", "{Name}"),
                                                       ("规格型号", "{XHType}"), ("单位", "{Unit}")])
    bom.write(os.path.join(HERE, "仓库管理", "物料结构清单.tab"))
    grid_template().write(os.path.join(HERE, "表格", "表格打印.tab"))
    with open(os.path.join(CONFIG, "PrintTemplates.sql"), "a", encoding="utf-8") as f:
        f.write("\n-- The print template of each record entry layout, and its entry in the layout's\n"
                "-- template list.\n")
        f.write("\n".join(layout_rows) + "\n\n")
        f.write("INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName) VALUES\n")
        f.write(",\n".join(dft_rows) + ";\n")
    print("templates written:", written + 2)


if __name__ == "__main__":
    main()
