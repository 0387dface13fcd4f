// A database file made, written, read back and reopened.
#include "Apoio.h"

namespace motor::teste {
namespace {

using Basico = TesteMotor;

TEST_F(Basico, CriaEscreveLeEReabre) {
    {
        auto db = criar();
        executar(
            *db,
            {"CREATE TABLE TABELA_PRO (CODIGO LONG, NCM TEXT(8), DESCRICAO TEXT(60))",
             "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO) VALUES (1, '22030000', 'Cerveja')",
             "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO) VALUES (2, '22021000', 'Água')"});
        db->Execute("UPDATE TABELA_PRO SET NCM = '22030001' WHERE CODIGO = 1", dbFailOnError);
        EXPECT_EQ(db->RecordsAffected(), 1);
    }
    auto db = motor.OpenDatabase(pasta / "Talvo.mdb");
    auto rs = db->OpenRecordset("SELECT * FROM TABELA_PRO ORDER BY CODIGO", dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("ncm").Value(), base::Valor("22030001"));
    EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor(int32_t{1}));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("DESCRICAO").Value(), base::Valor("Água"));
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
}

}  // namespace
}  // namespace motor::teste
