#pragma once

#include <optional>
#include <string>

// Beans of the company pages: profile, financial summary and top
// shareholders. Their converters fill every field the row lacks with the
// empty text, so a converted bean has no unset field.

// The company profile (the class name is spelled this way).
struct InfoCompantAboutBeans {
  std::optional<std::string> chiname;
  std::optional<std::string> engname;
  std::optional<std::string> chinameabbr;
  std::optional<std::string> stock_code;
  std::optional<std::string> founddate;
  std::optional<std::string> legalrepr;
  std::optional<std::string> regaddress;
  std::optional<std::string> postalcode;
  std::optional<std::string> businesscope;
  std::optional<std::string> lawfirm;
  std::optional<std::string> securities_ar;
  std::optional<std::string> telcode;
  std::optional<std::string> fax;
  std::optional<std::string> website;
  std::optional<std::string> email;

  bool operator==(const InfoCompantAboutBeans&) const = default;
};

// The financial summary of the latest report; amounts in yuan, per-share
// figures in yuan per share, the return in percent, all as sent.
struct InfoFinancialDataBeans {
  std::optional<std::string> enddate;
  std::optional<std::string> total_assets;
  std::optional<std::string> companycode;
  std::optional<std::string> basiceps;
  std::optional<std::string> stock_name;
  std::optional<std::string> stock_code;
  std::optional<std::string> bvps;
  std::optional<std::string> business_income;
  std::optional<std::string> business_cost;
  std::optional<std::string> business_profit;
  std::optional<std::string> total_profit;
  std::optional<std::string> net_profit;
  std::optional<std::string> netcashflowoperps;
  std::optional<std::string> netcashflowps;
  std::optional<std::string> weightedroe;

  bool operator==(const InfoFinancialDataBeans&) const = default;
};

// One of the top shareholders. The fields are upper case, the row keys
// lower case ("shno" fills SHNO).
struct InfoHolderStateBeans {
  std::optional<std::string> ENDDATE;
  std::optional<std::string> SHNO;
  std::optional<std::string> SHNAMES;
  std::optional<std::string> HOLDSUM;
  std::optional<std::string> PCTOFTOTALSHARES;

  bool operator==(const InfoHolderStateBeans&) const = default;
};
