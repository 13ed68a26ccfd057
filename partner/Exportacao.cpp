#include "partner/Exportacao.h"

#include "core/SaldoProduto_SP.h"
#include "partner/TabelasTmn.h"
#include "platform/Ansi.h"
#include "platform/Ficheiros.h"

#include <QDir>
#include <QHash>
#include <memory>

namespace Tmn {

namespace {

// Codes compare as on the suite's server: case-insensitive, trailing blanks ignored.
QString chave(const QString& codigo) {
    qsizetype n = codigo.size();
    while (n > 0 && codigo[n - 1] == u' ')
        --n;
    return codigo.left(n).toCaseFolded();
}

// `constante` is lower case.
bool igual(const QString& valor, const char* constante) {
    qsizetype n = valor.size();
    while (n > 0 && valor[n - 1] == u' ')
        --n;
    return QStringView(valor).left(n).compare(QLatin1String(constante), Qt::CaseInsensitive) == 0;
}

// A date value as the screen shows it, "dd-mm-yyyy", without the time of day.
QString textoData(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString("dd-MM-yyyy");
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd-MM-yyyy");
    const QString s = v.toString().trimmed();
    const QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    return d.isValid() ? d.toString("dd-MM-yyyy") : s;
}

// The time of day of a stamp, "hh:mm:ss"; "00:00:00" when there is none.
QString textoHora(const QVariant& v) {
    QDateTime d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        d = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.isValid() && !v.isNull()) {
        const QString s = v.toString().trimmed();
        d = QDateTime::fromString(s.left(19), "yyyy-MM-dd HH:mm:ss");
        if (!d.isValid()) d = QDateTime::fromString(s.left(16), "yyyy-MM-dd HH:mm");
    }
    return d.isValid() ? d.time().toString("HH:mm:ss") : QStringLiteral("00:00:00");
}

// Dates kept as text "yyyy-mm-dd[ HH:mm[:ss]]" are cut apart without parsing;
// any other form goes through the value.
bool digitos(const QString& s, int de, int ate) {
    for (int i = de; i < ate; ++i)
        if (!s[i].isDigit()) return false;
    return true;
}
bool dataIso(const QString& s) {
    return s.size() >= 10 && s[4] == u'-' && s[7] == u'-' && digitos(s, 0, 4) && digitos(s, 5, 7) &&
           digitos(s, 8, 10) && (s.size() == 10 || s[10] == u' ' || s[10] == u'T');
}
QString textoData(const db::Recordset& rs, int i) {
    if (rs.nulo(i)) return {};
    const QString s = rs.texto(i);
    if (dataIso(s)) return s.mid(8, 2) + u'-' + s.mid(5, 2) + u'-' + s.left(4);
    return textoData(rs.valor(i));
}
QString textoHora(const db::Recordset& rs, int i) {
    if (rs.nulo(i)) return QStringLiteral("00:00:00");
    const QString s = rs.texto(i);
    if (dataIso(s)) {
        if (s.size() == 10) return QStringLiteral("00:00:00");
        if (s.size() >= 19 && s[13] == u':' && s[16] == u':' && digitos(s, 11, 13) && digitos(s, 14, 16) &&
            digitos(s, 17, 19))
            return s.mid(11, 8);
        if (s.size() == 16 && s[13] == u':' && digitos(s, 11, 13) && digitos(s, 14, 16))
            return s.mid(11, 5) + ":00";
    }
    return textoHora(rs.valor(i));
}

// The partner codes of one company table, by code.
class Equivalencias {
public:
    void juntar(const QString& codigo, const QString& equivalencia) {
        // The first row found stands, as a lookup of that code would answer.
        m_mapa.insert(chave(codigo), equivalencia);
        m_exacto.insert(codigo, equivalencia);
    }
    QString valor(const QString& codigo) const {
        auto it = m_exacto.constFind(codigo);
        return it != m_exacto.cend() ? *it : m_mapa.value(chave(codigo));
    }
    bool contem(const QString& codigo) const {
        return m_exacto.contains(codigo) || m_mapa.contains(chave(codigo));
    }

private:
    QHash<QString, QString> m_mapa;   // by code as the server compares it
    QHash<QString, QString> m_exacto; // by code as stored, the usual case
};

class Falha {
public:
    explicit Falha(QString m) : mensagem(std::move(m)) {}
    QString mensagem;
};

QString textoFalhaLeitura(const db::Erro& e) {
    return "A exportação não foi concluída: a leitura dos dados da empresa falhou.\n"
           "Verifique a ligação à base de dados e repita a exportação.\n[ " +
           e.mensagem + " ]";
}

QString textoFalhaGravacao(const QString& caminho, const QString& causa) {
    return "Não foi possível gravar o ficheiro \"" + QDir::toNativeSeparators(caminho) +
           "\".\nVerifique se a localização para exportação existe e se pode escrever nela.\n[ " + causa + " ]";
}

// One partner file as the run writes it. Its lines are kept in a buffer of
// fixed room that goes to the file's temporary name whenever it fills, so a
// large day is never held whole in memory; the file takes its name only once
// the whole run went well. A file without lines is never created.
class Saida {
public:
    explicit Saida(QString caminho) : m_caminho(std::move(caminho)) {}

    // A line of "|"-separated fields, in Windows-1252, ended by CR LF.
    void linha(std::initializer_list<QStringView> campos) {
        if (m_buf.capacity() < Bloco) m_buf.reserve(Bloco + 1024);
        bool primeiro = true;
        for (QStringView campo : campos) {
            if (!primeiro) m_buf.append('|');
            primeiro = false;
            const qsizetype n = m_buf.size();
            m_buf.resize(n + campo.size());
            char* p = m_buf.data() + n;
            for (QChar c : campo)
                *p++ = static_cast<char>(Ansi::charToByte(c.unicode()));
        }
        m_buf.append("\r\n", 2);
        if (m_buf.size() >= Bloco) despejar();
    }

    bool temLinhas() const { return m_ficheiro || !m_buf.isEmpty(); }
    const QString& caminho() const { return m_caminho; }

    // Writes what is left and gives the file its name; a failure is told in `erro`.
    bool concluir(QString& erro) {
        try {
            despejar();
        } catch (const Falha& f) {
            erro = f.mensagem;
            return false;
        }
        if (m_ficheiro->concluir()) return true;
        erro = textoFalhaGravacao(m_caminho, m_ficheiro->causa());
        return false;
    }

private:
    static constexpr qsizetype Bloco = 256 * 1024;

    void despejar() {
        if (m_buf.isEmpty() && m_ficheiro) return;
        if (!m_ficheiro) {
            m_ficheiro = std::make_unique<Ficheiros::Gravacao>(m_caminho);
            if (!m_ficheiro->abrir()) throw Falha(textoFalhaGravacao(m_caminho, m_ficheiro->causa()));
        }
        if (!m_ficheiro->escrever(m_buf)) throw Falha(textoFalhaGravacao(m_caminho, m_ficheiro->causa()));
        m_buf.resize(0); // the room stays for the next lines
    }

    QString m_caminho;
    QByteArray m_buf;
    // Opened with the first full buffer; discarded unless concluded.
    std::unique_ptr<Ficheiros::Gravacao> m_ficheiro;
};

class Execucao {
public:
    Execucao(db::Ligacao& lig, const QString& agente, const QString& dataSql, const ProgressoExportacao& pr)
        : m_lig(lig), m_agente(agente), m_dataSql(dataSql), m_progresso(pr),
          m_nl(lig.dialecto().semBloqueio()) {}

    void carregarEquivalencias() {
        db::Recordset rs = abrir("SELECT Tabela, Codigo, Equivalencia FROM Tmn_Equivalencias" + m_nl +
                                     " WHERE Tabela IN (?, ?, ?, ?) ORDER BY NumRegisto DESC",
                                 {kTabTipoMov, kArmazens, kClientes, kFornece});
        // Read from the last row to the first, so that the first row of a code wins.
        for (; !rs.eof(); rs.moveNext()) {
            const QString tabela = chave(rs.texto(0));
            Equivalencias* e = tabela == chave(kTabTipoMov) ? &m_tipos
                               : tabela == chave(kArmazens) ? &m_armazens
                               : tabela == chave(kClientes) ? &m_clientes
                                                            : &m_fornecedores;
            e->juntar(rs.texto(1), rs.texto(2));
        }
        verificar(rs);
        std::optional<QVariant> n = m_lig.escalar("SELECT COUNT(*) FROM Tmn_Equivalencias" + m_nl +
                                                      " WHERE Tabela = ? AND Equivalencia <> ''",
                                                  {kProdutos});
        if (!n) throw Falha(textoFalhaLeitura(m_lig.lastError()));
        m_numProdutos = n->toInt();
    }

    // The movement types whose flag column holds "S".
    QStringList tiposMarcados(const QString& flag) {
        QStringList tipos;
        db::Recordset rs = abrir("SELECT Codigo FROM Tmn_Equivalencias" + m_nl + " WHERE Tabela = ? AND " +
                                     flag + " = 'S' ORDER BY Codigo",
                                 {kTabTipoMov});
        for (; !rs.eof(); rs.moveNext())
            tipos << rs.texto(0);
        verificar(rs);
        return tipos;
    }

    // The stock-movement (M) and sales (V) lines of the day, in one reading:
    // product by product in the order of their codes, each product's lines
    // by date and entry; a line goes to each file whose flag its type has.
    void seccoesMV(bool comM, bool comV, Saida& saidaM, Saida& saidaV) {
        Equivalencias tiposM, tiposV;
        QStringList tipos;
        if (comM) {
            inicio('M');
            for (const QString& t : tiposMarcados("Movimento"))
                tiposM.juntar(t, t), tipos << t;
        }
        if (comV) {
            inicio('V');
            for (const QString& t : tiposMarcados("Venda"))
                tiposV.juntar(t, t), tipos << t;
        }
        if (!tipos.isEmpty()) {
            db::Recordset rs =
                linhasDoDia("m.Tipo, m.Data, m.AfectaStk, m.Terceiro, m.Armazem, m.ArmazemDest, "
                            "m.Referencia, m.Utilizador, m.Referencia_Troca, m.DataSys",
                            tipos);
            for (; !rs.eof(); rs.moveNext()) {
                const QString tipo = rs.texto(2);
                const bool m = tiposM.contem(tipo), v = tiposV.contem(tipo);
                const bool transferencia = igual(tipo, "tra");
                if (m) produto('M', rs);
                if (v) produto('V', rs);
                const QString quando = textoData(rs, 3) + u' ' + textoHora(rs, 11);
                const QString afecta = rs.texto(4), terceiro = rs.texto(5), armazem = rs.texto(6);
                const QString serie = rs.texto(8), tipoParceiro = m_tipos.valor(tipo);
                if (m && !(transferencia && igual(afecta, "e+"))) {
                    QString origem, destino;
                    if (transferencia) {
                        origem = m_armazens.valor(armazem);
                        destino = m_armazens.valor(rs.texto(7));
                    } else if (igual(afecta, "e+")) {
                        origem = m_fornecedores.valor(terceiro);
                        destino = m_agente;
                    } else if (igual(afecta, "e-")) {
                        origem = m_armazens.valor(armazem);
                        destino = m_fornecedores.valor(terceiro);
                    } else if (igual(afecta, "s+")) {
                        origem = m_armazens.valor(armazem);
                        destino = m_clientes.valor(terceiro);
                    } else if (igual(afecta, "s-")) {
                        origem = m_clientes.valor(terceiro);
                        destino = m_armazens.valor(armazem);
                    }
                    saidaM.linha({{}, serie, tipoParceiro, origem, destino, {}, {}, quando, {}, rs.texto(1), {}, {}});
                }
                if (v)
                    saidaV.linha({{}, serie, tipoParceiro, m_armazens.valor(armazem), m_clientes.valor(terceiro),
                                  rs.texto(9), rs.texto(10), quando, {}, rs.texto(1), {}, {}});
            }
            verificar(rs);
        }
        if (comM) fim('M');
        if (comV) fim('V');
    }

    void seccaoI(const QString& carimbo, Saida& saida) {
        inicio('I');
        // Every warehouse and serial number a product moved in up to the date,
        // with its balance over all its lines (the sum the balance service
        // makes, exact as every sum of amounts) and the date of its last entry
        // up to the date.
        const QString sql =
            "SELECT e.Codigo, e.Equivalencia, m.Armazem, m.Referencia, " +
            m_lig.dialecto().somaMoeda("CASE WHEN m.AfectaStk IN ('E+','S-') THEN m.QuantNormal"
                                       " WHEN m.AfectaStk IN ('E-','S+') THEN -m.QuantNormal ELSE 0 END") +
            " AS Saldo,"
            " MAX(CASE WHEN m.AfectaStk = 'E+' AND m.Data <= ? THEN m.Data END) AS UltimaEntrada"
            " FROM Tmn_Equivalencias e" +
            m_nl + " INNER JOIN MovProduto m" + m_nl +
            " ON m.Codigo = e.Codigo"
            " WHERE e.Tabela = ? AND e.Equivalencia <> ''"
            " GROUP BY e.Codigo, e.NumRegisto, e.Equivalencia, m.Armazem, m.Referencia"
            " HAVING SUM(CASE WHEN m.Data <= ? AND m.AfectaStk <> 'NA' THEN 1 ELSE 0 END) > 0"
            " ORDER BY e.Codigo, e.NumRegisto, e.Equivalencia, m.Armazem, m.Referencia";
        // On the suite's server the balance comes from its own procedures,
        // row by row; the rows are then read whole first.
        const bool saldoDoServico = m_lig.motor() != db::Motor::Embutido;
        db::Recordset rs = abrir(sql, {m_dataSql, kProdutos, m_dataSql},
                                 saldoDoServico ? db::Cursor::Estatico : db::Cursor::SoAvanco);
        QHash<QString, bool> controlaSerie;
        for (; !rs.eof(); rs.moveNext()) {
            produto('I', rs);
            const QString codigo = rs.texto(0), armazem = rs.texto(2), serie = rs.texto(3);
            const bool semSerie = serie.trimmed().isEmpty();
            if (semSerie) {
                auto it = controlaSerie.find(chave(codigo));
                if (it == controlaSerie.end()) {
                    std::optional<QVariant> ref = m_lig.escalar(
                        "SELECT Referencia FROM Produtos" + m_nl + " WHERE Codigo = ?", {codigo});
                    if (!ref && !m_lig.lastError().ok()) throw Falha(textoFalhaLeitura(m_lig.lastError()));
                    it = controlaSerie.insert(chave(codigo), ref && ref->toInt() == 1);
                }
                if (*it) continue;
            }
            if (m_progresso.passo)
                m_progresso.passo('I', m_valor[2],
                                  "Exportação em Curso (Produto/Armazém/Referência: " + codigo + " / " +
                                      armazem + " / " + serie + ")");
            Moeda saldo = Moeda::fromDouble(rs.valor(4).toDouble());
            if (saldoDoServico || semSerie) {
                // A product in a warehouse, or a serial number, as the service counts it.
                std::optional<Moeda> s = SaldoProduto_SP_cur(codigo, armazem, "", "", "", "", serie, "", "",
                                                             "", "", "", "", "", m_lig, false);
                saldo = s.value_or(Moeda());
            }
            if (saldo <= Moeda()) continue;
            const QString ultima = textoData(rs, 5);
            saida.linha({{}, serie, u"4", m_armazens.valor(armazem), {}, {}, {}, carimbo,
                         ultima.isEmpty() ? QString() : ultima + " 00:00:00", rs.texto(1), {}, {}});
        }
        verificar(rs);
        fim('I');
    }

private:
    db::Recordset abrir(const QString& sql, const QVariantList& params, db::Cursor c = db::Cursor::SoAvanco) {
        db::Recordset rs = m_lig.abrirRs(sql, params, c);
        if (!rs.aberto()) throw Falha(textoFalhaLeitura(m_lig.lastError()));
        return rs;
    }

    void verificar(const db::Recordset& rs) {
        if (!rs.erro().ok()) throw Falha(textoFalhaLeitura(rs.erro()));
    }

    // The day's lines of the flagged types of every product with a partner
    // code, product by product in the order of their codes.
    db::Recordset linhasDoDia(const QString& colunas, const QStringList& tipos) {
        QStringList marcas;
        QVariantList params{kProdutos, m_dataSql};
        for (const QString& t : tipos) {
            marcas << "?";
            params << t;
        }
        return abrir("SELECT e.Codigo, e.Equivalencia, " + colunas + " FROM Tmn_Equivalencias e" + m_nl +
                         " INNER JOIN MovProduto m" + m_nl +
                         " ON m.Codigo = e.Codigo"
                         " WHERE e.Tabela = ? AND e.Equivalencia <> '' AND m.Data = ? AND m.AfectaStk <> 'NA'"
                         " AND m.Tipo IN (" +
                         marcas.join(", ") + ") ORDER BY e.Codigo, e.NumRegisto, m.Data, m.NumRegisto",
                     params);
    }

    static int indice(char s) { return s == 'M' ? 0 : s == 'V' ? 1 : 2; }

    void inicio(char s) {
        m_valor[indice(s)] = 1;
        m_produtoActual[indice(s)].clear();
        if (m_progresso.inicioSeccao) m_progresso.inicioSeccao(s, m_numProdutos + 1);
    }

    void fim(char s) {
        if (m_progresso.passo) m_progresso.passo(s, m_numProdutos + 1, QString());
    }

    void produto(char s, const db::Recordset& rs) {
        const QString codigo = rs.texto(0);
        const int i = indice(s);
        if (codigo == m_produtoActual[i]) return;
        m_produtoActual[i] = codigo;
        if (m_valor[i] <= m_numProdutos) ++m_valor[i];
        if (m_progresso.passo)
            m_progresso.passo(s, m_valor[i], "Exportação em Curso (Produto: " + codigo + ")");
    }

    db::Ligacao& m_lig;
    QString m_agente, m_dataSql;
    const ProgressoExportacao& m_progresso;
    QString m_nl;
    Equivalencias m_tipos, m_armazens, m_clientes, m_fornecedores;
    int m_numProdutos = 0;
    int m_valor[3] = {0, 0, 0};
    QString m_produtoActual[3];
};

// A name part that could leave the folder, or that the upload list or a
// file pattern would read otherwise: a path separator, "..", the list's ";",
// and the wildcards "*", "?", "[" and "]".
bool nomeInseguro(const QString& s) {
    static const QString proibidos = QStringLiteral("/\\;*?[]");
    for (QChar c : s)
        if (proibidos.contains(c)) return true;
    return s.contains(QLatin1String(".."));
}

QString completarExtensao(const QString& e) {
    return !e.trimmed().isEmpty() && !e.startsWith(u'.') ? "." + e : e;
}

} // namespace

CampoExportacao CampoEmFalta(const ParametrosExportacao& p) {
    const std::pair<const QString*, CampoExportacao> campos[] = {
        {&p.strCodigoAgente, CampoExportacao::CodigoAgente},
        {&p.strFicheiro_M, CampoExportacao::Ficheiro_M},
        {&p.strFicheiro_V, CampoExportacao::Ficheiro_V},
        {&p.strFicheiro_I, CampoExportacao::Ficheiro_I},
        {&p.strLocalizacaoExporta, CampoExportacao::Localizacao},
        {&p.strData, CampoExportacao::Data}};
    for (const auto& [texto, campo] : campos)
        if (texto->trimmed().isEmpty()) return campo;
    return CampoExportacao::Nenhum;
}

ResultadoExportacao Exportar(db::Ligacao& lig, ParametrosExportacao& p, const RelogioExportacao& relogio,
                             const ProgressoExportacao& progresso) {
    ResultadoExportacao r;
    if (CampoEmFalta(p) != CampoExportacao::Nenhum) {
        r.mensagem = "A exportação não foi feita: falta preencher um campo obrigatório.\n"
                     "Preencha o código do agente, os nomes dos ficheiros, a localização e a data.";
        return r;
    }
    if (nomeInseguro(p.strCodigoAgente) || nomeInseguro(p.strExtensao_M) || nomeInseguro(p.strExtensao_V) ||
        nomeInseguro(p.strExtensao_I)) {
        r.mensagem =
            "A exportação não foi feita: o código do agente ou uma extensão contém \"/\", \"\\\", \"..\", \";\", "
            "\"*\", \"?\", \"[\" ou \"]\", que não podem fazer parte do nome de um ficheiro.\n"
            "Corrija o código do agente e as extensões dos ficheiros.";
        return r;
    }
    const QDate data = QDate::fromString(p.strData.trimmed(), "dd-MM-yyyy");
    if (!data.isValid()) {
        r.mensagem = "A exportação não foi feita: a data \"" + p.strData +
                     "\" não é válida.\n"
                     "Indique a data no formato dd-mm-aaaa.";
        return r;
    }

    const QDateTime agora = relogio ? relogio() : QDateTime::currentDateTime();
    const QString carimboFicheiro = agora.toString("yyyyMMddHHmmss");
    const QString carimbo = agora.toString("yyyy-MM-dd HH:mm:ss");
    p.strFicheiro_M = "XNET_" + p.strCodigoAgente + "_M_" + carimboFicheiro;
    p.strFicheiro_V = "XNET_" + p.strCodigoAgente + "_V_" + carimboFicheiro;
    p.strFicheiro_I = "XNET_" + p.strCodigoAgente + "_I_" + carimboFicheiro;
    p.strExtensao_M = completarExtensao(p.strExtensao_M);
    p.strExtensao_V = completarExtensao(p.strExtensao_V);
    p.strExtensao_I = completarExtensao(p.strExtensao_I);
    if (!p.strLocalizacaoExporta.endsWith(u'/') && !p.strLocalizacaoExporta.endsWith(u'\\'))
        p.strLocalizacaoExporta += u'/';
    r.ficheirosFtp = p.strFicheiro_M + p.strExtensao_M + ";" + p.strFicheiro_V + p.strExtensao_V + ";" +
                     p.strFicheiro_I + p.strExtensao_I;

    if (!lig.aberta() || !lig.testar()) {
        r.mensagem = "A exportação não foi feita: não há ligação à base de dados da empresa.\n"
                     "Verifique a ligação e repita a exportação.";
        if (!lig.lastError().ok()) r.mensagem += "\n[ " + lig.lastError().mensagem + " ]";
        return r;
    }

    // The day is read three ways at once (lines, balances, codes): on the
    // embedded engine the connection keeps more of the database in memory
    // meanwhile, and gets its own size back afterwards.
    std::optional<QVariant> cache;
    if (lig.motor() == db::Motor::Embutido) {
        cache = lig.escalar("PRAGMA cache_size");
        // Only the speed of the run depends on the page cache.
        if (cache) static_cast<void>(lig.executarScript("PRAGMA cache_size = -32768"));
    }
    struct Repor {
        db::Ligacao& lig;
        std::optional<QVariant>& cache;
        ~Repor() {
            if (cache)
                static_cast<void>(lig.executarScript("PRAGMA cache_size = " + QString::number(cache->toLongLong())));
        }
    } repor{lig, cache};

    QString pasta = p.strLocalizacaoExporta;
    pasta.replace(u'\\', u'/');
    Saida m(pasta + p.strFicheiro_M + p.strExtensao_M), v(pasta + p.strFicheiro_V + p.strExtensao_V),
        i(pasta + p.strFicheiro_I + p.strExtensao_I);
    try {
        Execucao ex(lig, p.strCodigoAgente, data.toString("yyyy-MM-dd"), progresso);
        ex.carregarEquivalencias();
        ex.seccoesMV(p.blnMovimentos, p.blnVendas, m, v);
        if (p.blnStock) ex.seccaoI(carimbo, i);
    } catch (const Falha& f) {
        r.mensagem = f.mensagem;
        return r;
    } catch (...) {
        r.mensagem = "A exportação não foi concluída por uma falha inesperada.\nRepita a exportação.";
        return r;
    }

    for (Saida* s : {&m, &v, &i}) {
        if (!s->temLinhas()) continue;
        if (!s->concluir(r.mensagem)) return r;
        r.ficheirosEscritos << s->caminho();
    }
    r.ok = true;
    return r;
}

} // namespace Tmn
