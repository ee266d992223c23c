#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "info/InfoCompanyBeans.h"
#include "info/InfoF10Beans.h"
#include "info/InfoForceBeans.h"
#include "info/InfoNewsBeans.h"

// Turns the "results" rows of an information servlet reply into beans. Each
// converter takes the value as the reply carried it (a list of row
// dictionaries, or anything else a faulty server sends) and the reply's
// message, which none of them needs.
//
// A row value is taken as the server's text; a number or other JSON value
// becomes its plain text. A missing key or a JSON null leaves the field
// unset, except where a converter fills the empty text. Rows that are not
// dictionaries, and a "results" that is not a list, are logged and carry no
// rows.
//
// A row with nothing a page can show (a broken feed sends "--" or nothing in
// place of every value) is logged and dropped like a stray value: a news
// row needs its id and headline, an article its text field (which may be
// empty), an index row its title, a company, finance or shareholder row
// one readable field.
class InfoDataConvert {
 public:
  using Json = nlohmann::json;
  using Message = std::optional<std::string>;

  // A text a person can read: not missing, not blank, and not the "--" a
  // broken feed sends in place of a value.
  static bool isReadable(const std::optional<std::string>& text);

  // News, notice and comment lists: nothing (not an empty list) when there
  // is no row.
  static std::optional<std::vector<InfoNewsBeans>> convertInfoNewsData(const Json& results,
                                                                       const Message& errorMsg = std::nullopt);
  // One article: the first row's "content", also an empty one; an empty
  // list when there is no row or that row has no "content" (missing, null
  // or "--").
  static std::vector<InfoDetailBeans> convertInfoDetailData(const Json& results,
                                                            const Message& errorMsg = std::nullopt);
  // Company profile, financial summary and top shareholders: one bean per
  // row, every field the row lacks set to the empty text; an empty list
  // when there is no row.
  static std::vector<InfoCompantAboutBeans> convertInfoCompanyAbout(const Json& results,
                                                                    const Message& error = std::nullopt);
  static std::vector<InfoFinancialDataBeans> convertInfoFinancialData(const Json& results,
                                                                      const Message& error = std::nullopt);
  static std::vector<InfoHolderStateBeans> convertInfoHolderState(const Json& results,
                                                                  const Message& error = std::nullopt);
  // Company-data index: nothing when there is no row.
  static std::optional<std::vector<InfoF10IndexBeans>> convertInfoF10IndexData(const Json& results,
                                                                               const Message& errorMsg = std::nullopt);
  // Money-flow force: always exactly one bean, from the first row; every
  // field unset when there is no row.
  static std::vector<InfoForceBeans> convertInfoForceData(const Json& results, const Message& errorMsg = std::nullopt);
};
