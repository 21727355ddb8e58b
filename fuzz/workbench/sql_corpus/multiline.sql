select c.nome, 'it''s' -- x
from clienti c /* a
b */ join ordini o on 1=1
where x = 'open
line' and y = 1.5e3
