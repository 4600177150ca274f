#include "Schema.hpp"

#include "Pg.hpp"

namespace pws {

namespace {

// players: the key is never stored, only its BLAKE2b hash.
// runs: every submitted run; 'verifying' is a run a worker has claimed (shown as pending).
// bests: each player's best verified score per board; ties go to the run submitted first.
// score_counts: how many players hold each best score, kept by a trigger on bests, so a rank is
// a sum over the few distinct scores rather than a count over a million rows.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7220261);
CREATE TABLE IF NOT EXISTS players(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  key_hash TEXT NOT NULL UNIQUE,
  created_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS boards(id TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS runs(
  id BIGSERIAL PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  board TEXT NOT NULL REFERENCES boards(id),
  build TEXT NOT NULL,
  claimed_score BIGINT NOT NULL,
  replay TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  score BIGINT,
  reason TEXT,
  attempts INT NOT NULL DEFAULT 0,
  submitted_at TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp(),
  claimed_at TIMESTAMPTZ,
  finished_at TIMESTAMPTZ);
CREATE INDEX IF NOT EXISTS runs_open ON runs(id) WHERE status IN ('pending', 'verifying');
CREATE INDEX IF NOT EXISTS runs_by_player ON runs(player_id, id);
CREATE TABLE IF NOT EXISTS bests(
  board TEXT NOT NULL REFERENCES boards(id),
  player_id BIGINT NOT NULL REFERENCES players(id),
  score BIGINT NOT NULL,
  run_id BIGINT NOT NULL,
  PRIMARY KEY(board, player_id));
CREATE INDEX IF NOT EXISTS bests_order ON bests(board, (-score), run_id);
CREATE TABLE IF NOT EXISTS score_counts(
  board TEXT NOT NULL,
  score BIGINT NOT NULL,
  n BIGINT NOT NULL,
  PRIMARY KEY(board, score));
CREATE OR REPLACE FUNCTION bests_count() RETURNS trigger AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    IF OLD.score = NEW.score THEN RETURN NULL; END IF;
    UPDATE score_counts SET n = n - 1 WHERE board = OLD.board AND score = OLD.score;
  END IF;
  INSERT INTO score_counts(board, score, n) VALUES (NEW.board, NEW.score, 1)
    ON CONFLICT (board, score) DO UPDATE SET n = score_counts.n + 1;
  RETURN NULL;
END $$ LANGUAGE plpgsql;
DROP TRIGGER IF EXISTS bests_count ON bests;
CREATE TRIGGER bests_count AFTER INSERT OR UPDATE ON bests FOR EACH ROW EXECUTE FUNCTION bests_count();
)sql";

}  // namespace

void CreateSchema(PgConnection& db, const std::vector<std::string>& boards) {
  db.Exec("BEGIN");
  try {
    db.Exec(kSchema);
    for (const auto& b : boards)
      db.Run("add_board", "INSERT INTO boards(id) VALUES ($1) ON CONFLICT DO NOTHING", {b});
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
}

}  // namespace pws
