#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/DemoUniverse.h"

namespace demo {

class DemoMarket;

// The stand-in for the firm's information servlet ("/servlet/json",
// function number in "funcNo"): the news (type 1), notice (2) and comment
// (3) lists of a stock, newest first and paged as asked (1002005; the
// code and the name choose the security, so an index, whose code a share
// may carry too, has market news of its own and nothing else); the text
// of one article, with simple HTML (1002006); the company profile
// (1002007), the latest financial summary (1002008), the top ten
// shareholders (1002009) and the index of the company data ("F10": eight
// sections with their guids, 1002010), whose sections' texts 1002006
// serves by guid. Everything is made from the demo market's
// securities, its seed and its clock: articles are dated back from now, the
// finance figures agree with the quote server's finance rows. Replies are
// the servlet envelope.
class InfoServer {
 public:
  static constexpr const char* kHost = "info.juyue-sec.example";
  static constexpr const char* kPath = "/servlet/json";
  // The first letter of the guid of a company-data section.
  static constexpr char kF10Letter = 'F';

  // Registers the five functions on the server of the host.
  static void start(DemoEnvironment& environment);

  explicit InfoServer(std::shared_ptr<const DemoMarket> market);

  // The servlet's reply to a request.
  DemoReply answer(const DemoRequest& request) const;

  // How many articles a stock's list of a type holds.
  int listSize(const DemoSecurity& security, int type) const;

  // The company-data sections in the order of the index.
  static const std::vector<std::string>& f10Titles();

  // A share listed in the last days: no articles, no report and no
  // shareholder list yet (its company profile is there).
  static bool isNewListing(const DemoSecurity& security) { return security.listedDaysAgo > 0; }

 private:
  struct Article;

  DemoReply articleList(const DemoRequest& r) const;  // 1002005
  DemoReply article(const DemoRequest& r) const;      // 1002006
  DemoReply company(const DemoRequest& r) const;      // 1002007
  DemoReply finance(const DemoRequest& r) const;      // 1002008
  DemoReply holders(const DemoRequest& r) const;      // 1002009
  DemoReply f10Index(const DemoRequest& r) const;     // 1002010
  DemoReply f10Section(const DemoRequest& r) const;   // 1002006 with an "F" guid

  // The share of a bare code.
  const DemoSecurity* stock(const std::string& code) const;
  // The share or index of a code and its name (the share when the name
  // names neither).
  const DemoSecurity* listed(const std::string& code, const std::string& name) const;
  const DemoSecurity* index(const std::string& code) const;
  Article makeArticle(const DemoSecurity& s, int type, long long slot) const;
  long long newestSlot(int type) const;
  double draw(const DemoSecurity& s, std::string_view what, long long n = 0) const;
  std::string industryName(const DemoSecurity& s) const;
  int reportEnd(int& season) const;

  std::shared_ptr<const DemoMarket> market_;
};

}  // namespace demo
