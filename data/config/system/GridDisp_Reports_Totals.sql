-- How the sum rows of the report grids total the number columns that are no quantities
-- or amounts: unit prices, rates, shares, measurements, codes and stock limits have no
-- total ('none'); a ratio's total is the ratio of the row's totals ('A/B' or '100*A/B');
-- a column whose rows overlap totals a hidden column that counts each figure once ('A').
-- Every other number column is summed.

UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (51, 61) AND Key IN ('IOType', 'maxprice', 'minprice', 'avgprice');
UPDATE GridDisp SET SumRule = 'none' WHERE GridType = 64 AND Key IN ('Month', 'IncSumGain', 'PerSumGain');
UPDATE GridDisp SET SumRule = 'QMAmount/QCAmount' WHERE GridType = 65 AND Key = 'BQCusVal1';
UPDATE GridDisp SET SumRule = 'BQSumPrice/QMSumPrice' WHERE GridType = 65 AND Key = 'BQCusVal2';
UPDATE GridDisp SET SumRule = 'none' WHERE GridType = 71 AND Key IN ('PerAmount', 'PerPrice');
UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (420, 423) AND Key IN ('GroupID', 'CostPrice', 'SalePrice');
UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (405, 413, 415) AND Key IN ('OrderType', 'CostPrice', 'Price', 'CJPrice');
UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (202, 305, 310) AND Key = 'OrderType';
UPDATE GridDisp SET SumRule = 'none' WHERE GridType = 9403 AND Key = 'PD';
UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (315, 9407) AND Key IN ('DownAmount', 'UpAmount');
-- A 全部仓库 row holds its goods' warehouse rows: they count only without it.
UPDATE GridDisp SET SumRule = 'CountedAmount' WHERE GridType = 9407 AND Key = 'Amount';
