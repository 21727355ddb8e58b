SELECT "a b", [c d], `e` FROM vendite.public.ordini, [Listino prezzi] AS l
