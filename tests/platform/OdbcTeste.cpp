// The ODBC engine's parts that need no server: the connection string, the
// translation of the drivers' errors and the SQL Server dialect; and, for
// real through FreeTDS, servers that cannot be reached.
#include "platform/db/Odbc.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>

using namespace db;
using namespace db::detalhe;

namespace {

// Builds the connection parameters every case starts from; `mudar` runs after the defaults are
// set, so a case can override one field and keep the rest. The password holds both `}` and `;`,
// which the expected strings show braced with the `}` doubled, as `PWD={Segr}}do;1};`.
ParamLigacao params(const QString& servidor, const std::function<void(ParamLigacao&)>& mudar = {}) {
    ParamLigacao p;
    p.servidor = servidor;
    p.baseDados = "QuorvantTST1";
    p.login = "sa";
    p.password = "Segr}do;1";
    if (mudar) mudar(p);
    return p;
}

// What goes into the connection string, and the values that cannot be
// passed safely (TipoErro::Nenhum: accepted).
TEST(OdbcCadeia, SqlServer) {
    using P = ParamLigacao;
    // One connection-string case: the driver name, the extra settings text appended by the caller,
    // the error kind expected (Nenhum when the string must be built), and substrings that must or
    // must not appear in the result.
    struct Caso {
        const char* nome;
        ParamLigacao p;
        QString driver;
        QString extra;
        TipoErro tipo;
        QStringList contem;
        QStringList naoContem;
    };
    // Worked examples from the table: " srv.local,1433 " is trimmed and split at the comma into
    // SERVER=srv.local; and PORT=1433; while "srv,abc" is refused. A blank database becomes
    // {master}. `Base}; UID=outro` stays inside one braced value, so the real UID={sa}; is still
    // the only login. Windows authentication drops UID, PWD and the password itself. A `;` or `=`
    // in the server name, an unknown authentication type and a control character in the database
    // name are all rejected.
    const Caso casos[] = {
        {"SQL",
         params("srv"),
         "FreeTDS",
         {},
         TipoErro::Nenhum,
         {"DRIVER={FreeTDS};", "SERVER=srv;", "DATABASE={QuorvantTST1};", "UID={sa};", "PWD={Segr}}do;1};",
          "ClientCharset=UTF-8;", "TDS_Version=7.4;"},
         {"PORT=", "Trusted_Connection"}},
        // A fixed protocol version keeps FreeTDS to the login time-out; the
        // settings may name another, and other drivers do not know the word.
        {"versão das definições",
         params("srv"),
         "FreeTDS",
         " tds_version = 7.1",
         TipoErro::Nenhum,
         {"tds_version = 7.1;"},
         {"TDS_Version=7.4"}},
        {"outro controlador",
         params("srv"),
         "ODBC Driver 18 for SQL Server",
         {},
         TipoErro::Nenhum,
         {"SERVER=srv;"},
         {"TDS_Version"}},
        {"porta",
         params(" srv.local,1433 "),
         "FreeTDS",
         "TDS_Version=7.4",
         TipoErro::Nenhum,
         {"SERVER=srv.local;", "PORT=1433;", "TDS_Version=7.4;"},
         {}},
        {"WIN",
         params("SRV\\SQL2019", [](P& p) { p.autenticacao = "win"; }),
         "FreeTDS",
         {},
         TipoErro::Nenhum,
         {"SERVER=SRV\\SQL2019;", "Trusted_Connection=Yes;"},
         {"UID=", "PWD=", "Segr"}},
        {"base em branco",
         params("srv", [](P& p) { p.baseDados = " "; }),
         "FreeTDS",
         {},
         TipoErro::Nenhum,
         {"DATABASE={master};"},
         {}},
        {"nomes com chavetas",
         params("srv", [](P& p) { p.baseDados = "Base}; UID=outro"; }),
         "FreeTDS",
         {},
         TipoErro::Nenhum,
         {"DATABASE={Base}}; UID=outro};", "UID={sa};"},
         {}},
        // Blanks around the type go, as on the embedded engine.
        {"autenticação com espaços",
         params("srv", [](P& p) { p.autenticacao = " SQL "; }),
         "FreeTDS",
         {},
         TipoErro::Nenhum,
         {"UID={sa};"},
         {}},
        {"servidor com ;", params("srv;UID=x"), "FreeTDS", {}, TipoErro::ServidorInvalido, {}, {}},
        {"servidor com =", params("srv=1"), "FreeTDS", {}, TipoErro::ServidorInvalido, {}, {}},
        {"porta inválida", params("srv,abc"), "FreeTDS", {}, TipoErro::ServidorInvalido, {}, {}},
        {"autenticação",
         params("srv", [](P& p) { p.autenticacao = "Kerberos"; }),
         "FreeTDS",
         {},
         TipoErro::LoginRecusado,
         {},
         {}},
        {"controlo na base",
         params("srv", [](P& p) { p.baseDados = "Quorvant\nTST1"; }),
         "FreeTDS",
         {},
         TipoErro::BaseInexistente,
         {},
         {}},
        {"SQLite sem pasta", params("srv"), "SQLite3", {}, TipoErro::ServidorInvalido, {}, {}},
        {"SQLite pasta com controlo",
         params("srv"),
         "SQLite3",
         "Pasta=/tmp/a\nb",
         TipoErro::ServidorInvalido,
         {},
         {}},
    };
    // Each case runs in isolation; SCOPED_TRACE labels any failure with the case name, since the
    // table shares one test.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        odbc::Cadeia cad;
        Erro e;
        // construirCadeia returns true exactly when no error kind is set, so the expected return
        // value is derived from the expected kind.
        EXPECT_EQ(odbc::construirCadeia(c.p, c.driver, c.extra, cad, e), c.tipo == TipoErro::Nenhum);
        EXPECT_EQ(e.tipo, c.tipo) << e.mensagem.toStdString();
        // The built text is held as UTF-8 bytes, and the substring checks work on the decoded
        // text.
        QString t = QString::fromUtf8(cad.texto);
        for (const QString& s : c.contem)
            EXPECT_TRUE(t.contains(s)) << t.toStdString() << " / " << s.toStdString();
        for (const QString& s : c.naoContem)
            EXPECT_FALSE(t.contains(s)) << t.toStdString();
        // apagar is called on every case, including rejected ones, and the text must be empty
        // afterwards.
        odbc::apagar(cad.texto);
        EXPECT_TRUE(cad.texto.isEmpty());
    }
}

// With the SQLite driver the server name ("QUALQUER") plays no part: the folder comes from the
// `Pasta` setting in the extra text, and the database file is that folder plus the base name plus
// ".db".
TEST(OdbcCadeia, Sqlite) {
    odbc::Cadeia cad;
    Erro e;
    ParamLigacao p = params("QUALQUER");
    // The extra text holds two settings, separated by `;` and a blank. `Pasta` is consumed to
    // place the file, and `StepAPI=1` is passed on to the driver unchanged.
    ASSERT_TRUE(odbc::construirCadeia(p, "SQLite3", "Pasta=/tmp/srv; StepAPI=1", cad, e));
    EXPECT_EQ(cad.pasta, "/tmp/srv");
    EXPECT_EQ(cad.ficheiro, "/tmp/srv/QuorvantTST1.db");
    QString t = QString::fromUtf8(cad.texto);
    // The driver is pointed at the exact file with NoCreat=1, so a missing database file is not
    // silently created. The `Pasta` key and the password never reach the driver.
    EXPECT_TRUE(t.startsWith("DRIVER={SQLite3};Database=/tmp/srv/QuorvantTST1.db;NoCreat=1;"));
    EXPECT_TRUE(t.endsWith("StepAPI=1;"));
    EXPECT_FALSE(t.contains("Pasta"));
    EXPECT_FALSE(t.contains("Segr"));
    // The driver's name alone decides whether the SQLite dialect and file handling apply.
    EXPECT_TRUE(odbc::driverSqlite("SQLite3"));
    EXPECT_FALSE(odbc::driverSqlite("FreeTDS"));
}

// Each server error number: its kind, its number and what the user reads
// (Portuguese first; the server's own words after it, for their names).
TEST(OdbcErros, Traducao) {
    // One error case. `nativo` is the number the driver reports and `nativoFinal` the number kept
    // in the Erro, which can differ: SQLite codes and time-outs are mapped onto SQL Server numbers
    // (SQLite 19 with "UNIQUE constraint failed" becomes 2627, and state HYT00 with 0 becomes -2).
    struct Caso {
        Sabor sabor;
        const char* estado;
        int nativo;
        const char* mensagem;
        TipoErro tipo;
        int nativoFinal;
        const char* texto; // the message, or its first line when the server's words follow
    };
    // The server's duplicate-key wording, from which the translation pulls the table without its
    // schema ('dbo.Fornece' gives 'Fornece'), the constraint name PK_Fornece and the key value
    // F001. `ix` checks the same for a unique index.
    const char* const pk = "Violation of PRIMARY KEY constraint 'PK_Fornece'. Cannot insert duplicate key in object "
                           "'dbo.Fornece'. The duplicate key value is (F001).";
    const char* const ix = "Cannot insert duplicate key row in object 'dbo.Fornece' with unique index "
                           "'IX_Fornece_Codigo'. The duplicate key value is (F001).";
    const Caso casos[] = {
        {Sabor::SqlServer, "28000", 18456, "Login failed for user 'sa'.", TipoErro::LoginRecusado, 18456,
         "O login ou a password não são válidos."},
        {Sabor::SqlServer, "42000", 4060, "Cannot open database", TipoErro::BaseInexistente, 4060,
         "Não é possível abrir a base de dados pedida pelo login."},
        {Sabor::SqlServer, "23000", 2627, pk, TipoErro::ChaveDuplicada, 2627,
         "Já existe na tabela 'Fornece' um registo com a mesma chave (índice PK_Fornece: F001)."},
        {Sabor::SqlServer, "23000", 2601, ix, TipoErro::ChaveDuplicada, 2601,
         "Já existe na tabela 'Fornece' um registo com a mesma chave (índice IX_Fornece_Codigo: F001)."},
        {Sabor::SqlServer, "23000", 547, "conflicted with the FOREIGN KEY", TipoErro::Restricao, 547,
         "A gravação viola uma regra da tabela (chave estrangeira ou verificação)."},
        {Sabor::SqlServer, "23000", 515, "Cannot insert the value NULL", TipoErro::Restricao, 515,
         "Uma coluna que não aceita valores nulos ficaria sem valor."},
        {Sabor::SqlServer, "42S02", 208, "Invalid object name", TipoErro::ObjetoInexistente, 208,
         "A tabela ou vista não existe na base de dados."},
        {Sabor::SqlServer, "42S22", 207, "Invalid column name", TipoErro::ObjetoInexistente, 207,
         "A coluna não existe na tabela."},
        {Sabor::SqlServer, "42000", 2812, "Could not find stored procedure", TipoErro::ObjetoInexistente, 2812,
         "O procedimento não existe na base de dados."},
        {Sabor::SqlServer, "42000", 102, "Incorrect syntax near", TipoErro::Sintaxe, 102,
         "A instrução SQL tem um erro de sintaxe."},
        {Sabor::SqlServer, "HYT00", 0, "Timeout expired", TipoErro::TempoEsgotado, -2,
         "O tempo limite do comando expirou."},
        {Sabor::SqlServer, "HYT01", 0, "Connection timeout expired", TipoErro::TempoEsgotado, -2,
         "O tempo limite do comando expirou."},
        {Sabor::SqlServer, "08S01", 20004, "Read from the server failed", TipoErro::LigacaoPerdida, 20004,
         "A ligação ao servidor foi interrompida."},
        {Sabor::SqlServer, "08001", 0, "Unable to connect", TipoErro::ServidorInvalido, 17,
         "O servidor não existe ou não está acessível."},
        {Sabor::SqlServer, "HY000", 1222, "Lock request time out period exceeded.", TipoErro::Bloqueado, 1222,
         "Os dados estão bloqueados por outra ligação e o tempo de espera pelo bloqueio expirou."},
        {Sabor::SqlServer, "40001", 1205, "Transaction (Process ID 53) was deadlocked", TipoErro::Impasse, 1205,
         "A transacção ficou num impasse com outra ligação e o servidor anulou-a para o desfazer."},
        {Sabor::SqlServer, "HY000", 1105, "Could not allocate space for object", TipoErro::DiscoCheio, 1105,
         "Não há espaço no ficheiro de dados da base de dados no servidor (disco ou grupo de ficheiros cheio)."},
        {Sabor::SqlServer, "HY000", 9002, "The transaction log for database 'Q' is full", TipoErro::DiscoCheio,
         9002, "O registo de transacções (log) da base de dados está cheio no servidor."},
        {Sabor::SqlServer, "42000", 3906, "Failed to update database 'Q' because it is read-only.",
         TipoErro::SoLeitura, 3906, "A base de dados está só de leitura no servidor e não aceita gravações."},
        {Sabor::SqlServer, "HY000", 50000, "raiserror", TipoErro::Outro, 50000, "raiserror"},
        {Sabor::Sqlite, "HY000", 19, "UNIQUE constraint failed: Artigo.Codigo", TipoErro::ChaveDuplicada, 2627,
         "Já existe na tabela 'Artigo' um registo com a mesma chave (Codigo)."},
        {Sabor::Sqlite, "HY000", 19, "NOT NULL constraint failed: Artigo.Codigo", TipoErro::Restricao, 515,
         "Uma coluna que não aceita valores nulos ficaria sem valor."},
        {Sabor::Sqlite, "HY000", 19, "FOREIGN KEY constraint failed", TipoErro::Restricao, 547,
         "A gravação viola uma regra da tabela (chave estrangeira ou verificação)."},
        {Sabor::Sqlite, "HY000", 1, "no such table: X", TipoErro::ObjetoInexistente, 208,
         "A tabela ou vista não existe na base de dados."},
        {Sabor::Sqlite, "HY000", 1, "no such column: X", TipoErro::ObjetoInexistente, 207,
         "A coluna não existe na tabela."},
        {Sabor::Sqlite, "HY000", 1, "near \"SELEC\": syntax error", TipoErro::Sintaxe, 102,
         "A instrução SQL tem um erro de sintaxe."},
        {Sabor::Sqlite, "HY000", 26, "file is not a database", TipoErro::BaseCorrompida, 5172,
         "O ficheiro da base de dados não é válido ou está danificado."},
        {Sabor::Sqlite, "HY000", 5, "database is locked", TipoErro::Bloqueado, 1222,
         "Os dados estão bloqueados por outra ligação e o tempo de espera pelo bloqueio expirou."},
        {Sabor::Sqlite, "HYT00", 0, "timeout", TipoErro::TempoEsgotado, -2, "O tempo limite do comando expirou."},
    };
    // The trace shows the SQL state and the driver text, so a failing row can be found without an
    // index.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " " + c.mensagem);
        // The kind is chosen from the state, the native number and, for SQLite, the message text:
        // SQLite code 19 becomes a duplicate key, NULL violation or foreign key depending on which
        // constraint the message names.
        Erro e = odbc::traduzirErro(c.estado, c.nativo, c.mensagem, c.sabor);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(e.nativo, c.nativoFinal);
        // The SQL state is kept as given, even when the native number is replaced.
        EXPECT_EQ(e.estadoSql, c.estado);
        // Only the first line is compared, since the server's own words may follow on later lines.
        EXPECT_EQ(e.mensagem.section('\n', 0, 0), QString::fromUtf8(c.texto));
        // The server's words follow, except where the message already says what they said.
        if (c.tipo != TipoErro::ChaveDuplicada) {
            // Duplicate keys are left out of this check because their translated line already
            // carries the table, the index and the value from the server's text.
            EXPECT_TRUE(e.mensagem.contains(c.mensagem));
        }
    }
}

// Columns as SQL Server's driver describes them (ODBC type numbers).
TEST(OdbcColunas, TiposDoServidor) {
    // The driver's description of one column (ODBC type number, type name, size, scale) and the
    // field information expected from it. `tam` is checked as the text or binary length and
    // `precisao` as the numeric precision.
    struct Caso {
        int tipoSql;
        const char* nomeTipo;
        qint64 tamanho;
        int escala;
        TipoCampo tipo;
        const char* declarado;
        int tam, precisao;
        bool identidade;
    };
    // A type name ending in "identity" marks an identity column and is dropped from the declared
    // type, so "numeric() identity" with size 18 gives Inteiro declared as numeric(18,0). Money
    // types are told from decimal by their name, not by scale 4. Only character and binary types
    // keep a length, and only numeric types a precision.
    const Caso casos[] = {
        {4, "int identity", 10, 0, TipoCampo::Inteiro, "int", 0, 0, true},
        {2, "numeric() identity", 18, 0, TipoCampo::Inteiro, "numeric(18,0)", 0, 18, true},
        {3, "money", 19, 4, TipoCampo::Moeda, "money", 0, 19, false},
        {3, "smallmoney", 10, 4, TipoCampo::Moeda, "smallmoney", 0, 10, false},
        {3, "decimal", 18, 2, TipoCampo::Decimal, "decimal(18,2)", 0, 18, false},
        {12, "varchar", 20, 0, TipoCampo::Texto, "varchar(20)", 20, 0, false},
        {-9, "nvarchar", 50, 0, TipoCampo::Texto, "nvarchar(50)", 50, 0, false},
        {-1, "text", 2147483647, 0, TipoCampo::Texto, "text", 2147483647, 0, false},
        {-7, "bit", 1, 0, TipoCampo::Booleano, "bit", 0, 0, false},
        {93, "datetime", 23, 3, TipoCampo::DataHora, "datetime", 0, 0, false},
        {-4, "image", 2147483647, 0, TipoCampo::Binario, "image", 2147483647, 0, false},
        {-11, "uniqueidentifier", 36, 0, TipoCampo::Texto, "uniqueidentifier", 36, 0, false},
        {6, "float", 15, 0, TipoCampo::Decimal, "float", 0, 0, false},
        {5, "smallint", 5, 0, TipoCampo::Inteiro, "smallint", 0, 0, false},
        // The SQLite driver names the declared type with its sizes.
        {12, "numeric(18,3)", 0, 0, TipoCampo::Decimal, "numeric(18,3)", 0, 18, false},
        {12, "varchar(15)", 255, 0, TipoCampo::Texto, "varchar(15)", 15, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nomeTipo);
        // The last argument is true in every case, yet identity columns come back not accepting
        // nulls, as the check below expects.
        InfoCampo i = odbc::campoDeTipo("X", c.tipoSql, c.nomeTipo, c.tamanho, c.escala, true);
        EXPECT_EQ(i.tipo, c.tipo);
        EXPECT_EQ(i.tipoDeclarado, c.declarado);
        EXPECT_EQ(i.tamanho, c.tam);
        EXPECT_EQ(i.precisao, c.precisao);
        EXPECT_EQ(i.identidade, c.identidade);
        EXPECT_EQ(i.aceitaNulo, !c.identidade);
    }
}

// The same request is built for SQL Server and for SQLite, so each line of `casos` pairs the two
// outputs.
TEST(Dialecto, TextoDeCadaMotor) {
    const Dialecto ss(Sabor::SqlServer), lite(Sabor::Sqlite);
    struct Caso {
        QString servidor, embutido;
    };
    // The leading blank in the first query is dropped from the result. TOP goes after DISTINCT on
    // the server, while SQLite appends LIMIT at the end.
    const Caso casos[] = {
        {ss.semBloqueio(), lite.semBloqueio()},
        {ss.limitar(" SELECT DISTINCT Codigo FROM Artigo", 5),
         lite.limitar("SELECT DISTINCT Codigo FROM Artigo", 5)},
        {ss.limitar("select Codigo from Artigo", 1), lite.limitar("select Codigo from Artigo", 1)},
        {ss.concatenar({"a", "'-'", "b"}), lite.concatenar({"a", "'-'", "b"})},
        {ss.citar("Nome]Estranho"), lite.citar("Nome\"Estranho")},
        {ss.tabelaTemporaria("Lista", false), lite.tabelaTemporaria("Lista", false)},
        {ss.tabelaTemporaria("Lista", true), lite.tabelaTemporaria("Lista", true)},
        {ss.comprimento("Codigo"), lite.comprimento("Codigo")},
        {ss.subtexto("Data", "9", "2"), lite.subtexto("Data", "9", "2")},
        {ss.agora(), lite.agora()},
        {ss.numerico("x"), lite.numerico("x")},
        {ss.somaMoeda("TotalDoc"), lite.somaMoeda("TotalDoc")},
        {ss.moeda("TotalDoc * 3"), lite.moeda("TotalDoc * 3")},
    };
    // Matched to `casos` by position, so both tables must keep the same order and length. Quoting
    // doubles the closing character of each engine (`]` or `"`). A global temporary table on
    // SQLite becomes an ordinary table with a tmpglobal_ prefix, and LEN strips trailing blanks
    // before counting, as the server does.
    const Caso esperados[] = {
        {" WITH (NOLOCK)", ""},
        {"SELECT DISTINCT TOP 5 Codigo FROM Artigo", "SELECT DISTINCT Codigo FROM Artigo LIMIT 5"},
        {"select TOP 1 Codigo from Artigo", "select Codigo from Artigo LIMIT 1"},
        {"(a + '-' + b)", "(a || '-' || b)"},
        {"[Nome]]Estranho]", "\"Nome\"\"Estranho\""},
        {"#Lista", "temp.\"Lista\""},
        {"##Lista", "tmpglobal_Lista"},
        {"LEN(Codigo)", "LENGTH(RTRIM(Codigo))"},
        {"SUBSTRING(Data, 9, 2)", "SUBSTR(Data, 9, 2)"},
        {"GETDATE()", "GETDATE()"},
        {"ISNUMERIC(x)", "ISNUMERIC(x)"},
        // The server's money type is exact; the embedded engine sums whole ten-thousandths.
        {"SUM(CAST(TotalDoc AS money))", "WT_SOMA_MOEDA(TotalDoc)"},
        {"CAST(TotalDoc * 3 AS money)", "WT_MOEDA(TotalDoc * 3)"},
    };
    // The index in the trace is the only way to tell which pair failed.
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(casos[i].servidor, esperados[i].servidor);
        EXPECT_EQ(casos[i].embutido, esperados[i].embutido);
    }
}

// FreeTDS for real: servers that are not there give a clear error soon,
// without the password.
TEST(OdbcFreeTds, ServidorInalcancavel) {
    // The ODBC driver is a global setting, so it is set here to keep a SQLite driver chosen by an
    // earlier test from taking effect.
    setDriverOdbc("FreeTDS");
    struct Caso {
        const char* servidor;
    };
    // Port 1 on loopback normally refuses the connection. The `.invalid` top-level domain is
    // reserved and never resolves, so this case fails at name lookup.
    const Caso casos[] = {{"127.0.0.1,1"}, {"servidor-inexistente.invalid"}};
    // A distinct password, so the check below can tell whether it leaked into the message.
    const QString segredo = "NaoMostrar#2024";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.servidor);
        // Both a host with a port and a plain host name are sent to the ODBC engine.
        EXPECT_EQ(db::Ligacao::motorDoServidor(c.servidor), db::Motor::Odbc);
        ParamLigacao p = params(c.servidor, [&](ParamLigacao& q) { q.password = segredo; });
        // A 3-second login time-out; the bound below allows 20 seconds, so only a much slower
        // failure trips it.
        p.tempoLigacao = 3;
        QElapsedTimer t;
        t.start();
        db::Ligacao l;
        EXPECT_FALSE(l.abrir(p));
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_EQ(l.lastError().tipo, TipoErro::ServidorInvalido) << l.lastError().mensagem.toStdString();
        EXPECT_FALSE(l.lastError().mensagem.isEmpty());
        EXPECT_FALSE(l.lastError().mensagem.contains(segredo));
        // A connection that failed to open must also report failure when tested afterwards.
        EXPECT_FALSE(l.testar());
    }
}

// A server that takes the connection and never answers: the open ends with
// the login time-out, not whenever the driver gives up.
TEST(OdbcFreeTds, ServidorMudoRespeitaTempoLigacao) {
    // Same global driver reset as in the test above.
    setDriverOdbc("FreeTDS");
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one when binding to loopback.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), n), 0);
    ASSERT_EQ(::listen(s, 8), 0); // the system completes the connection; nobody reads it
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n), 0);
    ParamLigacao p = params(QString("127.0.0.1,%1").arg(ntohs(a.sin_port)));
    // With a 1-second login time-out the open must end within 1000 × 1 + 1500 = 2500 ms, because
    // the silent server never sends the protocol's reply.
    p.tempoLigacao = 1;
    QElapsedTimer t;
    t.start();
    db::Ligacao l;
    EXPECT_FALSE(l.abrir(p));
    EXPECT_LT(t.elapsed(), 1000 * p.tempoLigacao + 1500);
    // Any error kind is accepted here: how a silent server is classified depends on where the
    // driver stops waiting.
    EXPECT_NE(l.lastError().tipo, TipoErro::Nenhum);
    // The default password "Segr}do;1" must not appear in the message.
    EXPECT_FALSE(l.lastError().mensagem.contains(p.password));
    ::close(s);
}

} // namespace
