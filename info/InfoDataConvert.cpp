/*
 * Reads JSON rows into beans by means of tables that pair a row key with a pointer to a bean
 * member. A converter gets the dictionary rows from rowsOf, has beanOf fill a bean from its table,
 * and then applies its own test of what is worth keeping. The company, finance and shareholder
 * converters share all of this in filledBeans and differ only in their table. The rows are passed
 * on as pointers into the caller's JSON, which must therefore stay alive and unchanged until the
 * conversion ends. No state is kept between calls.
 */
#include "info/InfoDataConvert.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "platform/foundation/Log.h"
#include "trade/BeanFields.h"

using Json = nlohmann::json;

namespace {

using Text = std::optional<std::string>;

// A missing key or a JSON null leaves a field unset; any other value is
// kept as a text field keeps it.
Text infoText(const Json& row, const char* key) {
  // find does not insert, so looking for an absent key leaves the row as it was and needs no
  // exception handling.
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return beanText(*it);
}

// One line of a mapping table. Since every member has the same type, the compiler catches a
// misspelt member but not a key paired with the wrong one.
template <class Bean>
struct Field {
  const char* key;
  Text Bean::*member;
};

// The readable rows of a reply, in server order. A faulty server's stray
// values are logged and skipped rather than read as dictionaries.
std::vector<const Json*> rowsOf(const Json& results, const char* converter) {
  // Holds addresses of elements inside results, not copies, so the list must not outlive results.
  std::vector<const Json*> rows;
  // An absent list counts as an ordinary empty reply and is not logged, unlike a value of the
  // wrong type.
  if (results.is_null()) return rows;
  if (!results.is_array()) {
    pf::log(pf::format("[ERROR] %s: results is not a list", converter));
    return rows;
  }
  for (const auto& row : results) {
    if (row.is_object()) {
      rows.push_back(&row);
    } else {
      // Each stray element gets its own line and the loop goes on: a text, a dictionary and a
      // number give one row and two log lines.
      pf::log(pf::format("[ERROR] %s: dropped a row that is not a dictionary", converter));
    }
  }
  return rows;
}

// The table is taken by reference to an array so that its length N is deduced; a plain pointer
// would lose the length and the range loop would not compile.
template <class Bean, size_t N>
Bean beanOf(const Json& row, const Field<Bean> (&fields)[N]) {
  Bean bean;
  // Members that the table does not name keep the bean's own initial value.
  for (const auto& field : fields) bean.*field.member = infoText(row, field.key);
  return bean;
}

// For rows that are dictionaries but fail a converter's test; rowsOf words its own messages for
// values of the wrong type.
void logUnreadable(const char* converter) {
  pf::log(pf::format("[ERROR] %s: dropped a row with nothing readable", converter));
}

// Converters whose pages print every field fill what the row lacked.
template <class Bean, size_t N>
std::vector<Bean> filledBeans(const Json& results, const Field<Bean> (&fields)[N], const char* converter) {
  std::vector<Bean> beans;
  for (const Json* row : rowsOf(results, converter)) {
    Bean bean = beanOf(*row, fields);
    // One readable field saves the whole row: an enddate of "2024-12-31" is enough even if the
    // rest are "--" or missing.
    if (std::none_of(std::begin(fields), std::end(fields),
                     [&](const Field<Bean>& field) { return InfoDataConvert::isReadable(bean.*field.member); })) {
      logUnreadable(converter);
      continue;
    }
    for (const auto& field : fields) {
      // Only unset fields are filled. A "--" or a blank text sent in a row that is kept stays as
      // the server sent it.
      if (!(bean.*field.member)) bean.*field.member = std::string();
    }
    beans.push_back(std::move(bean));
  }
  return beans;
}

// Keys and members differ in name here: "id" fills guid while "articleid" fills articleId, and
// "source" fills fromMedia. Rows are kept or dropped by guid and title alone.
const Field<InfoNewsBeans> kNewsFields[] = {
    {"id", &InfoNewsBeans::guid},          {"articleid", &InfoNewsBeans::articleId},
    {"title", &InfoNewsBeans::title},      {"datetime", &InfoNewsBeans::publishDate},
    {"source", &InfoNewsBeans::fromMedia}, {"author", &InfoNewsBeans::author},
    {"writer", &InfoNewsBeans::writer},    {"xgrq", &InfoNewsBeans::collectDate},
};

// Lists every member of the bean. filledBeans fills only what the table names, so a member added
// to the bean but not here would stay unset.
const Field<InfoCompantAboutBeans> kCompanyFields[] = {
    {"chiname", &InfoCompantAboutBeans::chiname},
    {"engname", &InfoCompantAboutBeans::engname},
    {"chinameabbr", &InfoCompantAboutBeans::chinameabbr},
    {"stock_code", &InfoCompantAboutBeans::stock_code},
    {"founddate", &InfoCompantAboutBeans::founddate},
    {"legalrepr", &InfoCompantAboutBeans::legalrepr},
    {"regaddress", &InfoCompantAboutBeans::regaddress},
    {"postalcode", &InfoCompantAboutBeans::postalcode},
    {"businesscope", &InfoCompantAboutBeans::businesscope},
    {"lawfirm", &InfoCompantAboutBeans::lawfirm},
    {"securities_ar", &InfoCompantAboutBeans::securities_ar},
    {"telcode", &InfoCompantAboutBeans::telcode},
    {"fax", &InfoCompantAboutBeans::fax},
    {"website", &InfoCompantAboutBeans::website},
    {"email", &InfoCompantAboutBeans::email},
};

// Any of these fields can save a row, the codes and the name included: a row with only a readable
// stock_code is kept.
const Field<InfoFinancialDataBeans> kFinanceFields[] = {
    {"enddate", &InfoFinancialDataBeans::enddate},
    {"total_assets", &InfoFinancialDataBeans::total_assets},
    {"companycode", &InfoFinancialDataBeans::companycode},
    {"basiceps", &InfoFinancialDataBeans::basiceps},
    {"stock_name", &InfoFinancialDataBeans::stock_name},
    {"stock_code", &InfoFinancialDataBeans::stock_code},
    {"bvps", &InfoFinancialDataBeans::bvps},
    {"business_income", &InfoFinancialDataBeans::business_income},
    {"business_cost", &InfoFinancialDataBeans::business_cost},
    {"business_profit", &InfoFinancialDataBeans::business_profit},
    {"total_profit", &InfoFinancialDataBeans::total_profit},
    {"net_profit", &InfoFinancialDataBeans::net_profit},
    {"netcashflowoperps", &InfoFinancialDataBeans::netcashflowoperps},
    {"netcashflowps", &InfoFinancialDataBeans::netcashflowps},
    {"weightedroe", &InfoFinancialDataBeans::weightedroe},
};

// The order of the lines has no effect on the result, as each value is stored through its member
// pointer.
const Field<InfoHolderStateBeans> kHolderFields[] = {
    {"enddate", &InfoHolderStateBeans::ENDDATE},
    {"shno", &InfoHolderStateBeans::SHNO},
    {"shnames", &InfoHolderStateBeans::SHNAMES},
    {"holdsum", &InfoHolderStateBeans::HOLDSUM},
    {"pctoftotalshares", &InfoHolderStateBeans::PCTOFTOTALSHARES},
};

// The title decides whether a row is kept; guid may stay unset.
const Field<InfoF10IndexBeans> kIndexFields[] = {
    {"guid", &InfoF10IndexBeans::guid},
    {"title", &InfoF10IndexBeans::title},
};

// Used without the filling and without the readable test, so missing values stay unset and a "--"
// passes through.
const Field<InfoForceBeans> kForceFields[] = {
    {"biggest_bill_buy", &InfoForceBeans::biggest_bill_buy},
    {"big_bill_buy", &InfoForceBeans::big_bill_buy},
    {"middle_bill_buy", &InfoForceBeans::middle_bill_buy},
    {"small_bill_buy", &InfoForceBeans::small_bill_buy},
    {"biggest_bill_buy_per", &InfoForceBeans::biggest_bill_buy_per},
    {"big_bill_buy_per", &InfoForceBeans::big_bill_buy_per},
    {"middle_bill_buy_per", &InfoForceBeans::middle_bill_buy_per},
    {"small_bill_buy_per", &InfoForceBeans::small_bill_buy_per},
    {"biggest_bill_sell", &InfoForceBeans::biggest_bill_sell},
    {"big_bill_sell", &InfoForceBeans::big_bill_sell},
    {"middle_bill_sell", &InfoForceBeans::middle_bill_sell},
    {"small_bill_sell", &InfoForceBeans::small_bill_sell},
    {"biggest_bill_sell_per", &InfoForceBeans::biggest_bill_sell_per},
    {"big_bill_sell_per", &InfoForceBeans::big_bill_sell_per},
    {"middle_bill_sell_per", &InfoForceBeans::middle_bill_sell_per},
    {"small_bill_sell_per", &InfoForceBeans::small_bill_sell_per},
};

}  // namespace

// The text is trimmed before the comparison, so " -- " is as unreadable as "--", while "--x" and
// "0" are readable.
bool InfoDataConvert::isReadable(const std::optional<std::string>& text) {
  if (!text) return false;
  const std::string trimmed = TextTrim::trim(*text);
  return !trimmed.empty() && trimmed != "--";
}

// Filters row by row, so the beans kept stay in server order.
std::optional<std::vector<InfoNewsBeans>> InfoDataConvert::convertInfoNewsData(const Json& results, const Message&) {
  auto rows = rowsOf(results, "convertInfoNewsData");
  if (rows.empty()) return std::nullopt;
  std::vector<InfoNewsBeans> beans;
  for (const Json* row : rows) {
    InfoNewsBeans bean = beanOf(*row, kNewsFields);
    // A row without its id opens no article; without its headline it shows nothing.
    if (isReadable(bean.guid) && isReadable(bean.title)) {
      beans.push_back(std::move(bean));
    } else {
      logUnreadable("convertInfoNewsData");
    }
  }
  // Rows that were all dropped give the same answer as no rows, so a list that is returned has at
  // least one bean.
  if (beans.empty()) return std::nullopt;
  return beans;
}

std::vector<InfoDetailBeans> InfoDataConvert::convertInfoDetailData(const Json& results, const Message&) {
  auto rows = rowsOf(results, "convertInfoDetailData");
  if (rows.empty()) return {};
  // The front is the first dictionary row, which need not be the first element: stray values ahead
  // of it are already gone. If this row fails the test below, later rows are not tried.
  Text content = infoText(*rows.front(), "content");
  // Without its text field (or with the "--" a broken feed sends in its
  // place) the row is no article; an empty text is an article without
  // text, which its screen says as such.
  if (!content || TextTrim::trim(*content) == "--") {
    logUnreadable("convertInfoDetailData");
    return {};
  }
  // Trimming served only the test above; the text itself goes out with its blanks, so " \n" stays
  // " \n".
  return {InfoDetailBeans{std::move(content)}};
}

std::vector<InfoCompantAboutBeans> InfoDataConvert::convertInfoCompanyAbout(const Json& results, const Message&) {
  return filledBeans(results, kCompanyFields, "convertInfoCompanyAbout");
}

std::vector<InfoFinancialDataBeans> InfoDataConvert::convertInfoFinancialData(const Json& results, const Message&) {
  return filledBeans(results, kFinanceFields, "convertInfoFinancialData");
}

std::vector<InfoHolderStateBeans> InfoDataConvert::convertInfoHolderState(const Json& results, const Message&) {
  return filledBeans(results, kHolderFields, "convertInfoHolderState");
}

std::optional<std::vector<InfoF10IndexBeans>> InfoDataConvert::convertInfoF10IndexData(const Json& results,
                                                                                       const Message&) {
  auto rows = rowsOf(results, "convertInfoF10IndexData");
  if (rows.empty()) return std::nullopt;
  std::vector<InfoF10IndexBeans> beans;
  for (const Json* row : rows) {
    InfoF10IndexBeans bean = beanOf(*row, kIndexFields);
    // Unlike a news row, an index row is kept without its id: a title alone is enough.
    if (isReadable(bean.title)) {
      beans.push_back(std::move(bean));
    } else {
      logUnreadable("convertInfoF10IndexData");
    }
  }
  if (beans.empty()) return std::nullopt;
  return beans;
}

std::vector<InfoForceBeans> InfoDataConvert::convertInfoForceData(const Json& results, const Message&) {
  // An empty list gives the same unset bean as no list: there is no first
  // row to read.
  auto rows = rowsOf(results, "convertInfoForceData");
  // The inner bean matters: plain {} would return an empty list, and a caller could no longer read
  // the first element unchecked.
  if (rows.empty()) return {InfoForceBeans{}};
  // Only the first dictionary row counts, and it is taken even if none of its values is readable.
  return {beanOf(*rows.front(), kForceFields)};
}
