// The hidden shared data form: the connection every command points at the
// current database (ADOConnection1) with the console's result, and the
// data-link prompt DMaster1 that remembers the last accepted connection string.
#pragma once

#include <QWidget>

#include "workbench/dmaster.h"
#include "workbench/shared_connection.h"

namespace quarnel {

class TForm_main : public QWidget {
public:
    explicit TForm_main(QWidget* parent = nullptr) : QWidget(parent) { hide(); }

    SharedConnection& data() { return data_; }
    Connection& ADOConnection1() { return data_.ADOConnection1(); }
    TDMaster DMaster1;

private:
    SharedConnection data_;
};

}  // namespace quarnel
