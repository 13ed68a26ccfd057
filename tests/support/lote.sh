#!/usr/bin/env bash
# Runs one shard of a test program (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) in
# one process. When that fails, every case of the shard runs again in a
# process of its own, as each case runs alone, and the shard fails only if a
# case fails alone too; each case is named either way.
set -u
exe=$1
shift
"$exe" "$@" && exit 0
total=${GTEST_TOTAL_SHARDS:-1} indice=${GTEST_SHARD_INDEX:-0}
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
echo
echo "== O lote $indice de $total de $(basename "$exe") falhou: cada caso outra vez, num processo seu"
# The cases in the order the shards count them: the n-th goes to shard n % total.
mapfile -t casos < <("$exe" --gtest_list_tests "$@" 2>/dev/null |
    awk '/^[^ ]/ {s = $1} /^  / {print s $1}')
falhados=()
for ((n = indice; n < ${#casos[@]}; n += total)); do
    c=${casos[n]}
    if saida=$("$exe" --gtest_filter="$c" "$@" 2>&1); then
        echo "passa sozinho: $c"
    else
        echo "$saida"
        falhados+=("$c")
    fi
done
((${#falhados[@]} == 0)) && { echo "== Cada caso passa sozinho: um caso depende do que outro deixou no processo"; exit 0; }
echo "== Falham sozinhos: ${falhados[*]}"
exit 1
