-- The quote database as the bundle ships it: the stock pool table with a
-- small seed of securities, so search and lookup work before the first
-- refresh from the quote server. The list cache and favourites tables are
-- made by their stores on first use.
--
-- type: 0 Shanghai A share, 2 Shenzhen A share, 9 Shenzhen SME board,
-- 18 ChiNext, 7 Shanghai index, 15 Shenzhen index, -2 Hong Kong (no pinyin).
CREATE TABLE IF NOT EXISTS hq_stk_base (stk_code TEXT,stk_name TEXT,market TEXT,type TEXT,pinyin TEXT,on_focus TEXT,primary key (stk_code,market));

INSERT INTO hq_stk_base (stk_code, stk_name, market, type, pinyin, on_focus) VALUES
  ('000001', '上证指数', 'SH', '7', 'SZZS', NULL),
  ('000300', '沪深300', 'SH', '7', 'HS300', NULL),
  ('000016', '上证50', 'SH', '7', 'SZ50', NULL),
  ('399001', '深证成指', 'SZ', '15', 'SZCZ', NULL),
  ('399006', '创业板指', 'SZ', '15', 'CYBZ', NULL),
  ('600000', '浦发银行', 'SH', '0', 'PFYH', NULL),
  ('600030', '中信证券', 'SH', '0', 'ZXZQ', NULL),
  ('600036', '招商银行', 'SH', '0', 'ZSYH', NULL),
  ('600519', '贵州茅台', 'SH', '0', 'GZMT', NULL),
  ('601318', '中国平安', 'SH', '0', 'ZGPA', NULL),
  ('601398', '工商银行', 'SH', '0', 'GSYH', NULL),
  ('601857', '中国石油', 'SH', '0', 'ZGSY', NULL),
  ('000001', '平安银行', 'SZ', '2', 'PAYH', NULL),
  ('000002', '万科A', 'SZ', '2', 'WKA', NULL),
  ('000858', '五粮液', 'SZ', '2', 'WLY', NULL),
  ('002415', '海康威视', 'SZ', '9', 'HKWS', NULL),
  ('002594', '比亚迪', 'SZ', '9', 'BYD', NULL),
  ('300059', '东方财富', 'SZ', '18', 'DFCF', NULL),
  ('300750', '宁德时代', 'SZ', '18', 'NDSD', NULL),
  ('602088', '澄川证券', 'SH', '0', 'CCZQ', NULL),
  ('00005', '汇丰控股', 'HK', '-2', '', NULL),
  ('00700', '腾讯控股', 'HK', '-2', '', NULL),
  ('00941', '中国移动', 'HK', '-2', '', NULL),
  ('01299', '友邦保险', 'HK', '-2', '', NULL);
