:try
rd /S /Q "/home/user/Zelmar/backup/undo"
if exist "/home/user/Zelmar/backup/undo" goto try
del "/home/user/Zelmar/del.bat"
