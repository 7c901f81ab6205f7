Привет
echo копия
rem "note"
ren "a b.db" c.db
