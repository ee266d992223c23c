#pragma once

#include "platform/ui/TableViewController.h"

// The "消息推送" list of the message centre: an empty table.
class PricePushListCtl : public pf::TableViewController {
public:
  int numberOfSectionsInTableView(pf::TableView & /*table*/) override {
    return 0;
  }
  int numberOfRowsInSection(pf::TableView & /*table*/,
                            int /*section*/) override {
    return 0;
  }
  float heightForRowAtIndexPath(pf::TableView & /*table*/,
                                pf::IndexPath /*indexPath*/) override {
    return 0;
  }
  float heightForHeaderInSection(pf::TableView & /*table*/,
                                 int /*section*/) override {
    return 0;
  }
};
