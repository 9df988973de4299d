-- Member grades and discounts. A grade is reached when the points total is strictly above its
-- threshold (Data); -1 lets a member with no points have the first grade.

INSERT INTO Mem_Grade (ID, Name, Data, Agio, OrderNo) VALUES
  (1, '普通会员', -1, 1, 1),
  (2, '银卡会员', 1000, 0.95, 2),
  (3, '金卡会员', 5000, 0.9, 3),
  (4, '钻石会员', 20000, 0.85, 4);
INSERT INTO Mem_YHType (ID, Name, YHType, Agio, OrderNo) VALUES
  (1, '无优惠', 0, 1, 1),
  (2, '会员折扣', 0, 0.95, 2),
  (3, '学生优惠', 0, 0.9, 3),
  (4, '老人优惠', 0, 0.9, 4);
INSERT INTO Mem_CardType (ID, Name, OrderNo) VALUES
  (1, '普通卡', 1),
  (2, '储值卡', 2),
  (3, '积分卡', 3);
