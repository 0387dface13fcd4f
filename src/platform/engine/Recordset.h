// Recordset: the rows of a query, a query definition or a table, with a current row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/Field.h"

namespace motor {

namespace detalhe {
class Sessao;
class FonteLinhas;
}  // namespace detalhe

// Kinds (Type): dbOpenTable 1 (a local table, in the order of its current Index), dbOpenDynaset
// 2 and dbOpenSnapshot 4. A snapshot is read-only. A table-type recordset and a dynaset opened
// on a table's name are updatable (Edit, AddNew, Update write the table at once); a dynaset of
// an SQL text is read-only.
//
// Every call on a recordset that was closed, or whose database was closed, raises 3420.
class Recordset final : private detalhe::DonoCampo, private detalhe::DonoColecaoCampos {
  public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // End and beginning of the rows: both True for no rows. (Named Eof/Bof because EOF is a
    // macro of the C library.)
    bool Eof() const;
    bool Bof() const;

    // The columns of the current row.
    motor::Fields& Fields();
    Field& Fields(std::string_view nome);  // 3265 when absent
    Field& Fields(int32_t indice);         // from 0; 3265 when absent

    // Moves. MoveNext past the last row leaves Eof True; MoveNext at Eof and MovePrevious at
    // Bof raise 3021; MoveFirst and MoveLast on no rows raise 3021. A pending Edit or AddNew is
    // cancelled by a move.
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();

    // The rows reached so far: after opening 1 when there is a row (0 when none), the full
    // count after MoveLast; a table-type recordset always knows its full count.
    int32_t RecordCount() const;

    // The SQL text it was opened with, or the table's or query definition's name.
    const std::string& Name() const;
    int Type() const;
    bool Updatable() const;

    // Closes it; closing twice is harmless.
    void Close();

    // Table-type only (3251 otherwise): the current index by name (3265 when the table has no
    // such index; "" for the table's own order); Seek finds the first row whose first keys
    // compare with `chaves` as `comparacao` says ("=", ">=", ">", "<=", "<"; 3001 for another
    // text, for no key, or for more keys than the index has; more than 5 keys likewise). A key
    // is converted to its field's type (a text "10" for a number field); Null matches Null.
    // NoMatch tells whether the last Seek found a row (the current row is then undefined).
    const std::string& Index() const;
    void Index(const std::string& nome);
    void Seek(std::string_view comparacao, const std::vector<base::Valor>& chaves);
    bool NoMatch() const;

    // Editing (3027 on a read-only recordset). Edit starts changing the current row (3021
    // without one); AddNew starts a new row whose fields hold their defaults; Update writes it
    // (3020 when neither was called; 3022, 3314, 3315, 3163 as the table's rules say, and then
    // the row stays being edited); CancelUpdate drops the pending change.
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    // Deletes the current row at once (3027 on a read-only recordset, 3021 without a current
    // row); until the next move its fields raise 3021 and Edit raises 3167.
    void Delete();

    // Engine use.
    Recordset(std::shared_ptr<detalhe::Sessao> sessao, std::unique_ptr<detalhe::FonteLinhas> fonte,
              std::string nome, int tipo);
    void invalidar();

  private:
    enum class Edicao { Nenhuma, Editando, Novo };

    void verificarValido() const override;
    void registrar(const base::Erro& erro) const override;
    void definicaoAlterada(const Field& campo, const detalhe::DefinicaoCampo& anterior) override;
    void valorAtribuido(Field& campo) override;
    bool definicaoSomenteLeitura() const override { return true; }
    void antesDeAcrescentar(const Field& campo) override;
    void antesDeExcluir(const Field& campo) override;
    detalhe::DonoCampo* donoDosCampos() override { return this; }
    void carregarLinhaAtual();
    void irPara(int64_t posicao);

    std::shared_ptr<detalhe::Sessao> sessao_;  // null once closed
    std::unique_ptr<detalhe::FonteLinhas> fonte_;
    std::string nome_;
    int tipo_;
    motor::Fields campos_;
    int64_t posicao_ = 0;  // -1 before the first row (Bof), count at the end (Eof)
    int64_t alcancadas_ = 0;
    bool noMatch_ = false;
    std::string indice_;
    Edicao edicao_ = Edicao::Nenhuma;
    std::vector<bool> alterados_;
};

}  // namespace motor
