/*
 * Plain records whose fields are optional texts, so a field nobody set can be told from one that
 * holds an empty text. Figures, ratios and dates are texts as well: nothing here parses, rounds or
 * checks them. InfoF10IndexBeans is the row type that InfoService hands to infoF10IndexListSuc,
 * and it is the one record here that can be compared.
 */
#pragma once

#include <optional>
#include <string>

// Beans of the company-data family. Only the index entry is ever filled
// (by its converter); the others are records the company-data pages may
// grow into. Some field names keep their odd spellings on purpose.

// One entry of a company-data index.
struct InfoF10IndexBeans {
  // A row may come without it, so test it before passing it to getInfoDetailBytitleId.
  std::optional<std::string> guid;   // "guid"
  std::optional<std::string> title;  // "title"

  // Compares both fields. Two unset fields are equal, but an unset field differs from one holding
  // an empty text.
  bool operator==(const InfoF10IndexBeans&) const = default;
};

// A company brief.
struct InfoF10NewsBriefBeans {
  // This record and the three after it have no operator==, so comparing two of them does not
  // compile.
  std::optional<std::string> chiname;
  std::optional<std::string> market;
  std::optional<std::string> officeaddr;
  std::optional<std::string> contacttel;
  std::optional<std::string> regcapital;
  std::optional<std::string> legalrepr;
  std::optional<std::string> briefintrotext;
  std::optional<std::string> businessmajor;
  std::optional<std::string> industry;
  std::optional<std::string> platecode;
  std::optional<std::string> establishmentdate;
  std::optional<std::string> listeddate;
};

// The shareholder structure.
struct InfoF10HolderBeans {
  std::optional<std::string> infopubldate;
  std::optional<std::string> afloats;
  std::optional<std::string> restrictedafloatshares;
  std::optional<std::string> shnum;
  std::optional<std::string> averageholdsum;
  std::optional<std::string> mshname;
  std::optional<std::string> mshpercentage;
  std::optional<std::string> getmethod;
  std::optional<std::string> economicnature;
  // InfoF10NewsBriefBeans has fields with this name and the next; the two records share no base,
  // so setting one leaves the other untouched.
  std::optional<std::string> regcapital;
  std::optional<std::string> legalrepr;
  std::optional<std::string> mainbusiness;
  std::optional<std::string> backgroundintr;
  std::optional<std::string> structurechart;
  std::optional<std::string> filetype;
  // One text like its neighbours, not a vector of holders; nothing here splits it.
  std::optional<std::string> shlist;
  std::optional<std::string> holdsum;
  std::optional<std::string> pctoftotalshares;
};

// One dividend or placement event.
struct InfoF10DividendBeans {
  std::optional<std::string> smdecipubldate;
  std::optional<std::string> bonusshareratio;
  std::optional<std::string> tranaddshareraio;
  std::optional<std::string> cashdivirmb;
  std::optional<std::string> exdividate;
  std::optional<std::string> decipubldate;
  std::optional<std::string> actualplaratio;
  std::optional<std::string> plaprice;
  std::optional<std::string> exrightdate;
  std::optional<std::string> plalistdate;
};

// Extended financial data.
struct InfoF10FinancialDataBeans {
  // This name and the next have capitals while the others are lower case; member names are case
  // sensitive, so callers must match them exactly.
  std::optional<std::string> AssetsLiabilities;
  std::optional<std::string> Profit;
  std::optional<std::string> operatingstatement;
  std::optional<std::string> netassetps;
  std::optional<std::string> ebitps;
  std::optional<std::string> cashflowps;
  std::optional<std::string> roeavg;
  std::optional<std::string> roa;
  std::optional<std::string> currentratio;
  std::optional<std::string> debtassetsratio;
  std::optional<std::string> operatingreenue;
  std::optional<std::string> netprofit;
  std::optional<std::string> enddate;
  std::optional<std::string> fixedassets;
  std::optional<std::string> totalassets;
  std::optional<std::string> shorttermloan;
  std::optional<std::string> longtermloan;
  std::optional<std::string> totalliability;
  std::optional<std::string> totalshareholderequity;
  std::optional<std::string> totaloperatingrevenue;
  std::optional<std::string> totaloperatingcost;
  std::optional<std::string> othernetrevenue;
  std::optional<std::string> operatingprofit;
  std::optional<std::string> totalprofit;
  std::optional<std::string> incometaxcost;
  std::optional<std::string> basiceps;
};
