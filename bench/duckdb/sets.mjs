// One set operation in DuckDB, as a clerk with a database would write it: both files
// read as one text column, the operation in SQL, the answer ordered by bytes and
// written as lines. Run by bench/compare-with-duckdb.sh:
//   node sets.mjs OPERATION A B OUT
import { DuckDBInstance } from '@duckdb/node-api';

const [op, a, b, out] = process.argv.slice(2);
if (!out) {
    console.error('usage: node sets.mjs intersect|union|a-minus-b|b-minus-a|complement A B OUT');
    process.exit(2);
}

// Multiset meanings, the same as morvane-sets': intersect keeps min(a, b) copies,
// the differences max(a - b, 0), union and complement each line once.
const queries = {
    intersect: 'SELECT line FROM a INTERSECT ALL SELECT line FROM b',
    union: 'SELECT line FROM a UNION SELECT line FROM b',
    'a-minus-b': 'SELECT line FROM a EXCEPT ALL SELECT line FROM b',
    'b-minus-a': 'SELECT line FROM b EXCEPT ALL SELECT line FROM a',
    complement: `SELECT coalesce(x.line, y.line) AS line
                 FROM (SELECT line, count(*) AS n FROM a GROUP BY line) x
                 FULL JOIN (SELECT line, count(*) AS n FROM b GROUP BY line) y ON x.line = y.line
                 WHERE x.n IS DISTINCT FROM y.n`,
};
if (!(op in queries)) {
    console.error(`unknown operation: ${op}`);
    process.exit(2);
}

// Paths go in as SQL string literals: quotes doubled, so a name cannot end the literal.
const literal = (s) => `'${s.replaceAll("'", "''")}'`;
// The benchmark's lists hold digits only, so a tab never splits a line.
const lines = (file) =>
    `SELECT column0 AS line FROM read_csv(${literal(file)}, header = false, delim = '\t',
     quote = '', escape = '', columns = {'column0': 'VARCHAR'}, auto_detect = false)`;

const instance = await DuckDBInstance.create(':memory:');
const db = await instance.connect();
await db.run(`CREATE TEMP VIEW a AS ${lines(a)}`);
await db.run(`CREATE TEMP VIEW b AS ${lines(b)}`);
await db.run(`COPY (SELECT line FROM (${queries[op]}) ORDER BY line)
              TO ${literal(out)} (FORMAT csv, HEADER false, QUOTE '', ESCAPE '')`);
