// Parametros: values bound to the "?" markers of a statement, so that texts from outside never
// become SQL text.
#pragma once

#include <sql.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "base/Valor.h"

namespace motor::odbc {

// Binds `valores` to the markers of `instrucao`, in order: a text as a wide text, Integer and
// Long as integers, Boolean as 1 or 0, Double as a double, Currency as an exact decimal, a date
// as a timestamp, Null and Empty as NULL. The buffers live as long as the object; keep it until
// the statement has run. When the driver refuses a binding it calls `falhou`, which raises.
class ParametrosLigados {
  public:
    ParametrosLigados(SQLHSTMT instrucao, const std::vector<base::Valor>& valores,
                      const std::function<void()>& falhou);

  private:
    std::list<std::basic_string<SQLWCHAR>> textos_;
    std::list<std::string> decimais_;
    std::vector<SQLINTEGER> inteiros_;
    std::vector<double> duplos_;
    std::vector<SQL_TIMESTAMP_STRUCT> datas_;
    std::vector<SQLLEN> indicadores_;
};

}  // namespace motor::odbc
