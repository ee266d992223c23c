-- The sample database of the engine core: its version row (id 1).
CREATE TABLE version (id INTEGER PRIMARY KEY, version0 INTEGER, version1 INTEGER, version2 INTEGER, version3 INTEGER);
INSERT INTO version (id, version0, version1, version2, version3) VALUES (1, 1, 0, 0, 0);
