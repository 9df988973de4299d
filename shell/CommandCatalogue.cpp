/*
 * Holds the menus, toolbars and command categories as fixed tables and answers questions about one
 * command by its number. Each table is built on the first call and then handed out by reference,
 * so it stays unchanged and valid for the rest of the run. The short lists go through items, which
 * turns a leading bar into the group flag. CommandCaption searches the menu bar and then the
 * categories, so the order of the tables decides between differing captions. CommandVisible does
 * not use the tables: its rules stand in a switch, and an id without a rule gets no answer.
 */
#include "shell/CommandCatalogue.h"

#include <algorithm>
#include <utility>

namespace shell {

namespace {

// "|" before a caption starts a new group.
std::vector<CommandItem> items(std::initializer_list<std::pair<int, const char*>> list)
{
    // "|备份" becomes the caption 备份 with the group flag set; "&关闭" keeps its ampersand and has no
    // group. The output keeps the order of the list.
    std::vector<CommandItem> out;
    for (const auto& [id, text] : list) {
        // The captions are narrow strings, read as UTF-8, so the source must be compiled with that
        // encoding for them.
        QString caption = QString::fromUtf8(text);
        // Only a bar in first place counts and only that one is removed; one further on would stay
        // part of the caption.
        const bool group = caption.startsWith(QLatin1Char('|'));
        if (group)
            caption.remove(0, 1);
        out.push_back({id, caption, group});
    }
    return out;
}

}  // namespace

const std::vector<MenuDefinition>& MenuBarDefinition()
{
    // A command may stand in more than one menu: 1247, 1248, 1363, 1269 and 1249 are under both
    // &文件 and 系统维护. Caption and group flag belong to the place, not to the command: 1249 reads
    // 用户设置 in the first and 操作员管理 in the second, and 1269 starts a group only in the second. The
    // menu titles do not pass through items, so a bar in one would be shown as it is.
    static const std::vector<MenuDefinition> menus = {
        {1367, QStringLiteral("&文件"),
         items({{1269, "切换用户"}, {1249, "用户设置"}, {1359, "清空数据"}, {1247, "|备份"}, {1248, "恢复"},
                {1363, "压缩数据库"}, {57602, "|&关闭"}, {57665, "退出"}})},
        {1368, QStringLiteral("&编辑"), items({{1364, "全选"}, {57635, "|剪切"}, {57634, "复制"}, {57637, "粘贴"}})},
        {1369, QStringLiteral("&视图"), items({{59393, "状态条"}, {1260, "界面方案"}, {59392, "工具栏(&T)"}})},
        {1020, QStringLiteral("采购"),
         items({{1221, "采购订单"}, {1078, "采购收货"}, {1079, "估价入库"}, {1080, "采购退货"}, {1081, "现款采购"},
                {1082, "采购付款"}})},
        {1021, QStringLiteral("销售"),
         items({{1083, "销售订单"}, {1084, "销售开单"}, {1085, "销售收款"}, {1086, "销售退货"}, {1087, "|委托代销"},
                {1088, "代销结算"}, {1089, "现款销售"}})},
        {1022, QStringLiteral("仓库"),
         items({{1090, "领料"}, {1047, "退料"}, {1091, "生产入库"}, {1049, "存货调价"}, {1092, "组装拆卸"},
                {1051, "库存变更单"}, {1093, "库存盘点"}, {1094, "库存调拨"}, {1295, "|仓库设置"},
                {1296, "仓库变动类型"}})},
        {1027, QStringLiteral("现金银行"),
         items({{1063, "费用开支"}, {1064, "银行存取款"}, {1095, "其他收入"}, {1067, "|修改现金银行"},
                {1076, "业务查找"}})},
        {1140, QStringLiteral("人事"),
         items({{1141, "增加部门"}, {1142, "修改部门"}, {1165, "删除部门"}, {1144, "|增加员工"}, {1145, "修改员工"},
                {1143, "删除员工"}, {1166, "|增加调动记录"}, {1167, "修改调动记录"}, {1168, "删除调动记录"},
                {1169, "|增加培训管理"}, {1170, "修改培训管理"}, {1171, "删除培训管理"}, {1172, "|增加职称评定"},
                {1173, "修改职称评定"}, {1174, "删除职称评定"}, {1175, "查询分析"}})},
        {1025, QStringLiteral("工资"),
         items({{1303, "帐套设置"}, {1304, "人员帐套设置"}, {1305, "工资表"}, {1306, "计件工资"}, {1307, "计时工资"},
                {1308, "月末处理"}, {1317, "|加班工种设置"}, {1319, "个税设置"}, {1355, "银行待发设置"}})},
        {1029, QStringLiteral("固定资产"),
         items({{1190, "增加资产类型"}, {1191, "修改资产类型"}, {1192, "删除资产类型"}, {1193, "|增加资产"},
                {1196, "增加相同资产"}, {1195, "变更资产"}, {1194, "删除资产"}, {1200, "查找"}, {1202, "导出资产"}})},
        {1030, QStringLiteral("系统维护"),
         items({{1294, "公司信息"}, {1242, "客户资料"}, {1243, "供应商"}, {1244, "员工资料"}, {1245, "商品资料"},
                {1247, "|备份"}, {1248, "恢复"}, {1363, "压缩数据库"}, {1269, "|切换用户"}, {1249, "操作员管理"},
                {1292, "设置口令"}, {1246, "选项..."}})},
        {1273, QStringLiteral("工具"),
         items({{1274, "计算器"}, {1358, "身份证查询"}, {1276, "IP查询"}, {1277, "手机号码查询"}, {1278, "万年历"},
                {1279, "系统选项"}})},
        {1370, QStringLiteral("&窗口"),
         items({{57650, "&层叠"}, {57651, "&平铺"}, {57649, "排列图标"}, {35000, "|Window List"}})},
        {1371, QStringLiteral("&帮助"),
         items({{1231, "给我Email"}, {1232, "访问公司网站"}, {1234, "在线更新"}, {1236, "查看公告"}, {57664, "关于"}})},
    };
    return menus;
}

const std::vector<CommandItem>& StandardToolbarDefinition()
{
    // The bar before 1232 separates the three clipboard commands from the rest. 57635 starts a
    // group in the &编辑 menu but not here, where it comes first.
    static const std::vector<CommandItem> bar = items(
        {{57635, "剪切"}, {57634, "复制"}, {57637, "粘贴"}, {1232, "|访问公司网站"}, {1236, "查看公告"}, {57664, "关于"}});
    return bar;
}

const std::vector<CommandItem>& NavToolbarDefinition()
{
    // 1302 is in no menu, so CommandCaption finds its text in the File category, not here.
    static const std::vector<CommandItem> bar = items({{1302, "导航窗口"}});
    return bar;
}

const std::vector<CommandCategory>& CommandCategories()
{
    // The function runs once, for the first caller. No caption in these lists starts with a bar,
    // so the group flag is false throughout; the categories give no grouping for a menu.
    static const std::vector<CommandCategory> categories = [] {
        std::vector<CommandCategory> c;
        // Captions do not identify a command: 1272 is called 用户设置 here, as 1249 is in the &文件
        // menu. Use the id as the key.
        c.push_back({QStringLiteral("File"), items({{57600, "&新建"}, {57601, "&打开..."}, {57602, "&关闭"}, {57603, "&保存"}, {57604, "另存为"}, {57665, "退出"}, {1269, "切换用户"}, {1270, "导出数据"}, {1271, "导入数据"}, {1272, "用户设置"}, {1302, "导航窗口"}, {1359, "清空数据"}, {1360, "导出到Excel"}, {1361, "PREVIEW"}, {1363, "压缩数据库"}})});
        c.push_back({QStringLiteral("Edit"), items({{57643, "&撤销"}, {57635, "剪切"}, {57634, "复制"}, {57637, "粘贴"}, {1364, "全选"}})});
        // 59393 has another caption in the &视图 menu, and the menu bar is searched first:
        // CommandCaption(59393) gives 状态条, not this text.
        c.push_back({QStringLiteral("View"), items({{59393, "&Status Bar"}, {1260, "界面方案"}})});
        c.push_back({QStringLiteral("Window"), items({{57650, "&层叠"}, {57651, "&平铺"}, {57649, "&Arrange Icons"}, {35000, "Window List"}})});
        c.push_back({QStringLiteral("Help"), items({{57664, "关于"}, {1231, "给我Email"}, {1232, "访问公司网站"}, {1234, "在线更新"}, {1236, "查看公告"}})});
        // These ids are the menus themselves. CommandCaption looks at the items of a menu and not
        // at its title, so it finds &文件 for 1367 only through this list.
        c.push_back({QStringLiteral("Built-in Menus"), items({{1367, "&文件"}, {1368, "&编辑"}, {1369, "&视图"}, {1370, "&窗口"}, {1371, "&帮助"}})});
        // The first entry is the id of the menu, followed by its commands. Without it
        // CommandCaption(1020) would be empty.
        c.push_back({QStringLiteral("Stock"), items({{1020, "采购"}, {1221, "采购订单"}, {1078, "采购收货"}, {1079, "估价入库"}, {1080, "采购退货"}, {1081, "现款采购"}, {1082, "采购付款"}})});
        c.push_back({QStringLiteral("Sell"), items({{1021, "销售"}, {1083, "销售订单"}, {1084, "销售开单"}, {1085, "销售收款"}, {1086, "销售退货"}, {1087, "委托代销"}, {1088, "代销结算"}, {1089, "现款销售"}})});
        // A category can hold more than its menu: 1054, 1055 and 1056 are listed here but are not
        // in the 仓库 menu.
        c.push_back({QStringLiteral("Repertory"), items({{1022, "仓库"}, {1090, "领料"}, {1047, "退料"}, {1091, "生产入库"}, {1049, "存货调价"}, {1092, "组装拆卸"}, {1051, "库存变更单"}, {1093, "库存盘点"}, {1094, "库存调拨"}, {1054, "增加仓库"}, {1055, "修改仓库"}, {1056, "设置Pos仓库"}, {1295, "仓库设置"}, {1296, "仓库变动类型"}})});
        // None of these ids is in the menu bar, so their captions come from this list alone.
        c.push_back({QStringLiteral("Cumsomer"), items({{1023, "Customer"}, {1096, "增加分组"}, {1097, "修改分组"}, {1098, "删除分组"}, {1099, "导入客户"}, {1100, "导出客户"}, {1101, "增加客户"}, {1102, "修改客户"}, {1103, "删除客户"}, {1104, "查找"}, {1105, "高级查找"}, {1129, "增加联系记录"}, {1130, "修改联系记录"}, {1131, "删除联系记录"}, {1132, "打印联系记录"}, {1133, "导出联系记录"}, {1134, "增加消费记录"}, {1135, "修改消费记录"}, {1136, "删除消费记录"}, {1138, "打印消费记录"}, {1139, "导出消费记录"}})});
        // Several captions repeat those of the customer list under other numbers: 增加分组 is 1107
        // here and 1096 there.
        c.push_back({QStringLiteral("Member"), items({{1106, "Member"}, {1107, "增加分组"}, {1108, "修改分组"}, {1109, "删除分组"}, {1110, "增加会员"}, {1111, "修改会员"}, {1112, "删除会员"}, {1113, "会员挂失"}, {1114, "取消挂失"}, {1115, "会员换卡"}, {1116, "会员卡转账"}, {1117, "导入会员信息"}, {1118, "导出会员信息"}, {1119, "增加消费记录"}, {1120, "修改消费记录"}, {1121, "删除消费记录"}, {1122, "增加兑换记录"}, {1123, "修改兑换记录"}, {1124, "删除兑换记录"}, {1125, "打印兑换记录"}, {1126, "打印消费记录"}, {1127, "导出消费记录"}, {1128, "导出兑换记录"}})});
        c.push_back({QStringLiteral("Contract"), items({{1024, "CONTRACT"}, {1176, "增加合同类型"}, {1177, "修改合同类型"}, {1182, "删除合同类型"}, {1179, "增加合同跟进记录"}, {1180, "修改合同跟进记录"}, {1181, "删除合同跟进记录"}, {1183, "增加合同收支"}, {1184, "编辑合同收支"}, {1185, "删除合同收支"}, {1186, "增加执行情况"}, {1187, "修改执行情况"}, {1188, "删除执行情况"}})});
        // 1228, 1147 and 1229 stand here twice with different captions. The search stops at the
        // first, so CommandCaption(1228) gives 增加计时工资; changing the order of the entries changes
        // that answer.
        c.push_back({QStringLiteral("Salary"), items({{1025, "工资"}, {1146, "增加计时工资种类"}, {1230, "修改计时工资种类"}, {1148, "删除计时工资种类"}, {1149, "增加计件工种"}, {1150, "修改计件工种"}, {1151, "删除计件工种"}, {1152, "增加计件工序"}, {1153, "修改计件工序"}, {1154, "删除计件工序"}, {1155, "导入计件工序"}, {1156, "导出计件工序"}, {1157, "增加奖惩记录"}, {1158, "修改奖惩记录"}, {1159, "删除奖惩记录"}, {1160, "增加劳保用品"}, {1162, "修改劳保用品"}, {1163, "删除劳保用品"}, {1164, "查找"}, {1228, "增加计时工资"}, {1147, "修改计时工资"}, {1229, "删除计时工资"}, {1228, "增加计件工资"}, {1147, "修改计件工资"}, {1229, "删除计件工资"}, {1303, "帐套设置"}, {1304, "人员帐套设置"}, {1305, "工资表"}, {1306, "计件工资"}, {1307, "计时工资"}, {1308, "月末处理"}, {1309, "工资表汇总"}, {1318, "工序设置"}, {1317, "加班工种设置"}, {1319, "个税设置"}, {1355, "银行待发设置"}})});
        // The order is independent of the menu: here 1143 comes before 1145, in the 人事 menu after
        // it.
        c.push_back({QStringLiteral("Employ"), items({{1140, "人事"}, {1141, "增加部门"}, {1142, "修改部门"}, {1165, "删除部门"}, {1144, "增加员工"}, {1143, "删除员工"}, {1145, "修改员工"}, {1166, "增加调动记录"}, {1167, "修改调动记录"}, {1168, "删除调动记录"}, {1169, "增加培训管理"}, {1170, "修改培训管理"}, {1171, "删除培训管理"}, {1172, "增加职称评定"}, {1173, "修改职称评定"}, {1174, "删除职称评定"}, {1175, "查询分析"}, {1310, "调动管理"}, {1311, "培训管理"}, {1312, "档案管理"}, {1313, "职称评定"}, {1314, "奖惩管理"}, {1315, "考评管理"}, {1316, "劳保用品发放"}})});
        c.push_back({QStringLiteral("Analysis"), items({{1026, "ANALYSIS"}, {1237, "采购分析"}, {1238, "销售分析"}, {1239, "仓库分析"}, {1240, "往来分析"}})});
        // The entry 现金银行 has the id 1267, while the menu of that title is 1027. The edition rule
        // in CommandVisible is for 1027 and does not reach 1267.
        c.push_back({QStringLiteral("Bank"), items({{1267, "现金银行"}, {1063, "费用开支"}, {1064, "银行存取款"}, {1095, "其他收入"}, {1268, "其他支出"}, {1066, "增加现金银行"}, {1067, "修改现金银行"}, {1068, "删除现金银行"}, {1071, "修改收支类别"}, {1072, "删除收支类别"}, {1073, "增加收付款方式"}, {1074, "修改收付款方式"}, {1075, "删除收付款方式"}, {1076, "业务查找"}, {1297, "收付款方式"}, {1298, "收支类别"}})});
        c.push_back({QStringLiteral("Finance"), items({{1028, "FINANCE"}, {1203, "凭证录入"}, {1204, "凭证审核"}, {1205, "凭证登帐"}, {1210, "期末结账"}, {1206, "增加科目"}, {1207, "修改科目"}, {1209, "删除科目"}, {1211, "增加科目种类"}, {1212, "修改科目种类"}, {1213, "删除科目种类"}, {1214, "增加凭证摘要种类"}, {1215, "修改凭证摘要种类"}, {1216, "删除凭证摘要种类"}, {1217, "增加凭证摘亚"}, {1218, "修改凭证摘要"}, {1219, "删除凭证摘要"}, {1220, "结转损益"}, {1241, "凭证查找"}})});
        c.push_back({QStringLiteral("Equipment"), items({{1029, "固定资产"}, {1190, "增加资产类型"}, {1191, "修改资产类型"}, {1192, "删除资产类型"}, {1193, "增加资产"}, {1194, "删除资产"}, {1195, "变更资产"}, {1196, "增加相同资产"}, {1197, "增加属性"}, {1198, "修改属性"}, {1199, "删除属性"}, {1200, "查找"}, {1201, "导出属性"}, {1202, "导出资产"}})});
        // 1249 is 操作员管理 here, but CommandCaption returns 用户设置, from the first menu that holds it.
        c.push_back({QStringLiteral("SysConfig"), items({{1294, "公司信息"}, {1030, "系统维护"}, {1242, "客户资料"}, {1243, "供应商"}, {1244, "员工资料"}, {1245, "商品资料"}, {1246, "选项..."}, {1247, "备份"}, {1248, "恢复"}, {1249, "操作员管理"}, {1265, "权限设置"}, {1266, "系统设置"}, {1292, "设置口令"}, {1293, "系统日志"}, {1299, "货物配送方式"}, {1300, "整单折扣方式"}, {1357, "地区类别设置"}})});
        c.push_back({QStringLiteral("Archives"), items({{1031, "ARCHIVES"}})});
        c.push_back({QStringLiteral("ProjectData"), items({{1032, "PROJECTDATA"}})});
        c.push_back({QStringLiteral("Goods"), items({{1057, "GOODS"}, {1058, "增加类别"}, {1059, "增加子类别"}, {1189, "删除子类别"}, {1060, "增加"}, {1061, "修改"}, {1062, "删除"}, {1261, "显示隐藏列"}, {1262, "查找"}, {1263, "导出货品"}, {1264, "导入货品"}})});
        c.push_back({QStringLiteral("bookmark"), items({{1250, "bookmark"}, {1251, "CLEARALL"}, {1252, "Set"}, {1253, "Pre"}, {1254, "Next"}})});
        c.push_back({QStringLiteral("CONTACT"), items({{1255, "Contact"}, {1256, "增加联系记录"}, {1257, "删除联系记录"}, {1258, "修改联系记录"}, {1259, "导出联系记录"}})});
        c.push_back({QStringLiteral("Tool"), items({{1273, "工具"}, {1274, "计算器"}, {1275, "FORUM"}, {1276, "IP查询"}, {1277, "手机号码查询"}, {1278, "万年历"}, {1279, "系统选项"}, {1280, "邮政编码查询"}, {1358, "身份证查询"}})});
        // This list and the next two use short captions again under their own ids: Add is 1282,
        // 1321 and 1332. Such a caption tells little without its category.
        c.push_back({QStringLiteral("Group"), items({{1282, "Add"}, {1283, "ADDCHILD"}, {1284, "COLLAPSE"}, {1285, "DEL"}, {1286, "EXPANDALL"}, {1287, "MOVEDOWN"}, {1288, "MOVEUP"}, {1289, "RENAME"}, {1290, "SENDEMAIL"}, {1291, "SENDMOBILE"}})});
        c.push_back({QStringLiteral("Prop"), items({{1321, "Add"}, {1322, "Del"}, {1323, "Edit"}, {1324, "Export"}, {1325, "Import"}, {1326, "Find"}, {1327, "insert"}, {1328, "PRINTVIEW"}, {1329, "SHOWHIDECOL"}, {1330, "SHOWHIDETAB"}})});
        c.push_back({QStringLiteral("Object"), items({{1332, "Add"}, {1333, "AddLike"}, {1334, "AdvSql"}, {1335, "CHECK"}, {1336, "CHECKA"}, {1337, "CHECKB"}, {1338, "CHECKC"}, {1339, "CHECKD"}, {1340, "CHECKE"}, {1341, "CLEAR"}, {1342, "DEL"}, {1343, "DELNULL"}, {1344, "EDIT"}, {1345, "EXPORT"}, {1346, "IMPORT"}, {1347, "INSERT"}, {1348, "SEARCHORDER"}, {1349, "SENDEMAIL"}, {1350, "SHOWHIDECOL"}, {1351, "SHOWREMIND"}, {1352, "SORT"}, {1353, "SQL"}, {1354, "SHOWDETAIL"}, {1356, "ReCode"}, {1362, "Set"}, {1366, "XQJH"}})});
        return c;
    }();
    return categories;
}

QString CommandCaption(int id)
{
    // The first match wins, in the order of the menus and of the items within each. The caption
    // comes back without its bar but with any ampersand, so 57602 gives "&关闭".
    for (const MenuDefinition& menu : MenuBarDefinition())
        for (const CommandItem& item : menu.items)
            if (item.id == id)
                return item.caption;
    // Reached only for ids that no menu lists as an item, such as 1302 or the menu ids themselves.
    for (const CommandCategory& category : CommandCategories())
        for (const CommandItem& item : category.commands)
            if (item.id == id)
                return item.caption;
    // An unknown id gives an empty string, and so does a menu id that no category lists, such as
    // 1027.
    return {};
}

// The result has three states: shown, hidden, or no rule here. An optional that holds false still
// counts as true in a plain condition, so a caller has to test for a value first and then read it.
std::optional<bool> CommandVisible(int id, const CommandContext& c)
{
    // True when the context's softId is in the given list. The context is captured by reference,
    // which is enough because the lambda is used only within this call.
    const auto editionIn = [&c](std::initializer_list<int> editions) {
        return std::find(editions.begin(), editions.end(), c.softId) != editions.end();
    };
    switch (id) {
    // Editions 14 and 15 have all three of these menus, while 11, 12 and 13 have one each: with
    // softId 11, 1020 is shown and 1021 and 1022 are hidden.
    case 1020: return editionIn({11, 14, 15});
    case 1021: return editionIn({12, 14, 15});
    case 1022: return editionIn({13, 14, 15});
    // 1025 goes by its own pair of editions, so even 14 and 15, which have the trade menus, do not
    // show it.
    case 1025: return editionIn({8, 9});
    case 1027: return editionIn({14, 15});
    // These five are hidden whatever the context says, though the tables still list them and
    // CommandCaption still names them. A rule for a menu covers its own id alone: 1140 is false,
    // but its item 1141 falls to the default.
    case 1029:
    case 1140:
    case 1276:
    case 1278:
    case 57603: return false;
    // Depends on the present state and not on the edition, so the answer can change while the
    // program runs and has to be asked for again.
    case cmd::SwitchUser: return c.hasActiveChild;
    // Shown only for a dbType of 0; any other value hides it.
    case cmd::Compact: return c.dbType == 0;
    // No value means that no rule applies, which is not the same as visible; the decision stays
    // with the caller.
    default: return std::nullopt;
    }
}

}  // namespace shell
