/*
 * Shows the message rows of a service reply as table sections. viewDidLoad binds the service to
 * this controller; the service's callback then joins the reply's lists into one, which is sorted
 * into groups by each row's own id. The sections are pointers to member vectors, so the table
 * callbacks read the groups in place. Grouping has to be finished before the table reloads,
 * because those callbacks count sections and rows from the same vectors.
 */
#include "quotes/screens/PriceNewShareOrderCtl.h"

#include "platform/foundation/LeadingNumber.h"
#include "quotes/screens/PriceEmailCell.h"

namespace {

using Json = nlohmann::json;

// An integer is turned into text, so an id of 3 and one of "3" are treated alike. A missing key, a
// fraction or a null gives an empty string instead of throwing.
std::string textOf(const Json &row, const char *key) {
  auto it = row.find(key);
  if (it == row.end())
    return {};
  if (it->is_string())
    return it->get<std::string>();
  if (it->is_number_integer())
    return std::to_string(it->get<int64_t>());
  return {};
}

} // namespace

PriceNewShareOrderCtl::PriceNewShareOrderCtl()
    : service_(PriceEmailService::initWithDelegate(
          std::weak_ptr<PriceEmailServiceDelegate>())) {}

const std::shared_ptr<PriceEmailService> &PriceNewShareOrderCtl::service() {
  // Plain creation leaves no owner to answer to until the list is shared.
  if (!service_->delegate())
    service_->setDelegate(weakSelfAs<PriceEmailServiceDelegate>());
  return service_;
}

void PriceNewShareOrderCtl::viewDidLoad() {
  pf::TableViewController::viewDidLoad();
  service();
  requestData();
}

void PriceNewShareOrderCtl::emailDataServiceSuc(bool suc, const Json &market,
                                                const Json &news,
                                                const Json &notice,
                                                const std::string &errorMsg) {
  Rows rows;
  for (const Json *list : {&news, &market, &notice}) {
    if (list->is_array())
      rows.insert(rows.end(), list->begin(), list->end());
  }
  emailDataServiceSucResult(suc, rows, errorMsg);
}

void PriceNewShareOrderCtl::emailDataServiceSucResult(
    bool suc, const Rows &result, const std::string & /*errorMsg*/) {
  if (!suc)
    return;
  // The pointers have to go along with the rows: one kept from an earlier reply would list its
  // group twice.
  dataGroup_.clear();
  market_.clear();
  news_.clear();
  tempNotice_.clear();
  notice_.clear();
  for (const Json &row : result) {
    if (!row.is_object())
      continue;
    switch (pf::leadingInteger(textOf(row, "catalogid"))) {
    case 1:
      // Neither notice kind enters dataGroup_, so these rows are kept for the accessors but get no
      // section.
      tempNotice_.push_back(row);
      break;
    case 2:
      notice_.push_back(row);
      break;
    case 3:
      // A group is registered just before its first row, so ids 4, 3, 4 give market as section 0
      // with two rows and news as section 1 with one. The pointer is to the vector, not its
      // elements, so it stays valid as rows are added.
      if (news_.empty())
        dataGroup_.push_back(&news_);
      news_.push_back(row);
      break;
    case 4:
      if (market_.empty())
        dataGroup_.push_back(&market_);
      market_.push_back(row);
      break;
    default:
      break;
    }
  }
  tableView()->reloadData();
}

const PriceNewShareOrderCtl::Rows *
PriceNewShareOrderCtl::group(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= dataGroup_.size())
    return nullptr;
  return dataGroup_[static_cast<size_t>(section)];
}

int PriceNewShareOrderCtl::numberOfSectionsInTableView(
    pf::TableView & /*table*/) {
  return static_cast<int>(dataGroup_.size());
}

int PriceNewShareOrderCtl::numberOfRowsInSection(pf::TableView & /*table*/,
                                                 int section) {
  const Rows *rows = group(section);
  return rows ? static_cast<int>(rows->size()) : 0;
}

std::shared_ptr<pf::TableViewCell>
PriceNewShareOrderCtl::cellForRowAtIndexPath(pf::TableView &table,
                                             pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceEmailCell>(
      table.dequeueReusableCell(kCellIdentifier));
  if (!cell)
    cell = std::make_shared<PriceEmailCell>(pf::TableViewCell::Style::Default,
                                            kCellIdentifier);
  const Rows *rows = group(indexPath.section);
  const bool inside = rows && indexPath.row >= 0 &&
                      static_cast<size_t>(indexPath.row) < rows->size();
  // A reused cell may still hold another row's text, so the label is written even when the index
  // lies outside the groups.
  cell->textLabel()->setText(
      inside ? textOf((*rows)[static_cast<size_t>(indexPath.row)],
                      "stockcode_name")
             : "");
  cell->setAccessibilityIdentifier("email.order.row." +
                                   std::to_string(indexPath.section) + "." +
                                   std::to_string(indexPath.row));
  return cell;
}
