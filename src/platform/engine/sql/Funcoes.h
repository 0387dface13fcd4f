// Funcoes: the functions registered on every connection for the translated SQL (jet_left,
// jet_like, jet_concat ...), described in one table that both the translator (names, argument
// counts) and the registration read.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Regional.h"
#include "base/Valor.h"

namespace motor::sql {

// What the functions of one connection share.
struct Contexto {
    base::Regional regional;
    std::function<base::DataSerial()> agora;
    // The last text read as a date on the connection and its serial: a statement run again and
    // again with the same date text (the data layer's date literals) reads it once.
    struct DataLida {
        std::string texto;
        double serial = 0;
    };
    mutable std::optional<DataLida> ultimaData;
};

// One call of a registered function: its arguments, read the engine's way, and its result.
// Reading an argument that cannot be converted raises base::Erro (13, 94 ...), which the
// registration turns into the failure of the statement.
class Chamada {
  public:
    Chamada(sqlite3_context* ctx, int quantos, sqlite3_value** args);

    int quantos() const { return quantos_; }
    bool nulo(int i) const;
    bool algumNulo() const;
    // When an argument is Null, makes the result Null and returns true (the rule of most
    // functions: Null in, Null out).
    bool nuloSeAlgumNulo();
    void exigirNaoNulo(int i) const;  // raises 94 for Null
    bool numerico(int i) const;       // stored as an integer or a real
    const Contexto& contexto() const;
    const base::Regional& regional() const { return contexto().regional; }

    base::Valor valor(int i) const;  // Null, Long/Double, or Text
    double duplo(int i) const;       // CDbl; Null raises 94
    int32_t longo(int i) const;      // CLng (rounded half to even); Null raises 94
    std::string texto(int i) const;  // CStr; Null raises 94
    double serial(int i) const;      // a date: a number as it is, a text read as a date
    sqlite3_value* bruto(int i) const { return args_[i]; }
    sqlite3_context* ctx() const { return ctx_; }

    // Raises 14 (out of string space) when a text of `bytes` would pass SQLite's length limit.
    void exigirCabe(size_t bytes) const;

    void resultadoNulo();
    void resultado(double d);
    void resultadoInteiro(int64_t i);
    void resultadoTexto(std::string_view s);
    void resultadoBooleano(bool b);        // -1 / 0
    void resultado(const base::Valor& v);  // Empty as ""

  private:
    sqlite3_context* ctx_;
    int quantos_;
    sqlite3_value** args_;
};

using Implementacao = void (*)(Chamada&);

// The user data of one registered function: the connection's shared context and the code.
struct Registrado {
    std::shared_ptr<const Contexto> contexto;
    Implementacao implementacao = nullptr;
};

struct FuncaoJet {
    std::string_view nomeJet;     // the Access name in upper case; empty for operators
    std::string_view nomeSqlite;  // registered as "jet_" + this
    int minimoArgs;
    int maximoArgs;  // -1: any number
    bool numerica;   // the result is a number
    bool deterministica;
    Implementacao implementacao;
};

std::span<const FuncaoJet> funcoesTexto();
std::span<const FuncaoJet> funcoesNumero();
std::span<const FuncaoJet> funcoesData();
std::span<const FuncaoJet> funcoesComparacao();  // jet_like

// The function of an Access name in upper case, or nullptr when the engine has none.
const FuncaoJet* procurarFuncao(std::string_view nomeMaiusculo);

// The SQLite entry point of every registered function: runs `implementacao` (the user data's
// Registrado) and turns its base::Erro into the statement's failure.
void chamarFuncao(sqlite3_context* ctx, int quantos, sqlite3_value** args);

// Reports `erro` as the failure of the statement, in the message form erroDeFuncao reads.
void reportarErro(sqlite3_context* ctx, int32_t numero, std::string_view descricao);

}  // namespace motor::sql
