-- How the sum strips and total rows of the line, list and record grids total the number
-- columns that are no quantities or amounts: unit prices, rates, measurements and codes
-- have no total ('none'), so their cell in the total row stays empty. Every other number
-- column is summed. (The report grids' rules: GridDisp_Reports_Totals.sql.)

UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (4, 5, 6, 9, 12, 19, 20, 22, 28, 120, 154, 204, 304, 319)
  AND Key IN ('Price', 'OriginPrice', 'CJPrice', 'Agio', 'CostPrice', 'SalePrice', 'PriceNew', 'Price1', 'Price2',
              'UPrice1', 'Cess', 'JF', 'UseDate');
UPDATE GridDisp SET SumRule = 'none' WHERE GridType IN (5, 6, 7, 9, 11, 19, 37, 204, 304, 319)
  AND Key IN ('RelOrderType', 'OrderType');
