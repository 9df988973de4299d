-- Report columns whose sum in a sum row would be a wrong figure: a ratio's total is the
-- ratio of the row's totals ('A/B' or '100*A/B'); a change in percent has no total
-- ('none'); a column whose rows overlap totals a hidden column that counts each figure
-- once ('A'). Every other number column is summed.

UPDATE GridDisp SET SumRule = 'none' WHERE GridType = 64 AND Key = 'PerSumGain';
UPDATE GridDisp SET SumRule = 'QMAmount/QCAmount' WHERE GridType = 65 AND Key = 'BQCusVal1';
UPDATE GridDisp SET SumRule = 'BQSumPrice/QMSumPrice' WHERE GridType = 65 AND Key = 'BQCusVal2';
-- A 全部仓库 row holds its goods' warehouse rows: they count only without it.
UPDATE GridDisp SET SumRule = 'CountedAmount' WHERE GridType = 9407 AND Key = 'Amount';
